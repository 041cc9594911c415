// Correction while typing: the look-up of one word and the replacement of
// the word just typed before the caret.
#include "editor/clsAutoCorrect.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <algorithm>

namespace {

// How much text before the caret is read at first; a longer word reads more.
constexpr int kFirstReach = 64;

bool endsWord(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The offset where the word that ends at `end` begins: after the nearest
// space, CR or LF before `end`, or 0. Reads only the text before `end`, a
// little at a time, so a long entry costs no more than a short one.
int wordStart(const ui::RichTextBox& box, int end)
{
    for (int reach = kFirstReach;; reach *= 2) {
        const int from = std::max(end - reach, 0);
        const QString piece = box.TextMid(from, end - from);
        for (qsizetype i = piece.size() - 1; i >= 0; --i)
            if (endsWord(piece.at(i))) return from + static_cast<int>(i) + 1;
        if (from == 0) return 0;
    }
}

} // namespace

QString clsAutoCorrect::CheckThisWord(const QString& word)
{
    try {
        if (!gUserOptions || !gUserOptions->AutoCorrectText()) return QString();
        // An empty word is never looked up, so blank entries never match.
        if (word.isEmpty()) return QString();
        const QString upper = word.toUpper();
        const qsizetype found = upperTyped_.indexOf(upper);
        if (found < 0) return QString();
        // A one-letter word must match its entry exactly, case included:
        // "i" is not "I".
        if (word.size() == 1 && words_[0].at(found) != word) return QString();
        return words_[1].at(found);
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(999, QStringLiteral("clsAutoCorrect.CheckThisWord"), QString(), true, ErrorInfo::from(e));
    }
    return QString();
}

void clsAutoCorrect::DoKeyUp(ui::RichTextBox* box, int, int)
{
    if (!box) return;
    // The caret as it was, to come back to when the box refuses the change.
    int caret = -1;
    try {
        // The space just typed stands right before the caret; the word runs
        // back from it to a space or a line break. Keys handled while this
        // runs type after it.
        caret = box->SelStart();
        if (caret < 2 || box->SelLength() != 0 || box->TextMid(caret - 1, 1) != QLatin1String(" ")) return;
        ui::DoEvents();
        const int typedSpace = caret - 1;
        const int start = wordStart(*box, typedSpace);
        if (start >= typedSpace) return;
        const QString word = box->TextMid(start, typedSpace - start);

        ui::DoEvents();
        const QString replacement = CheckThisWord(word);
        ui::DoEvents();
        if (replacement.isEmpty()) return;
        // Keys handled meanwhile may have changed the text: only the same
        // word with its space is replaced.
        if (box->TextMid(start, static_cast<int>(word.size()) + 1) != word + QLatin1Char(' ')) return;

        // Only the word is replaced, so the text around it keeps its
        // formatting; the typed space stays after it and the caret after
        // that space, or after whatever was typed meanwhile.
        const int wordEnd = start + static_cast<int>(word.size());
        const int caretNow = box->SelStart();
        const int shift = static_cast<int>(replacement.size() - word.size());
        box->SetSelStart(start);
        box->SetSelLength(static_cast<int>(word.size()));
        box->SetSelText(replacement);
        ui::DoEvents();
        box->SetSelStart(caretNow > wordEnd ? caretNow + shift : wordEnd + shift + 1);
        ui::DoEvents();
    } catch (...) {
        // A box that refuses the change keeps its text; the caret goes back.
        try {
            if (caret >= 0) box->SetSelStart(caret);
        } catch (...) {
        }
    }
}
