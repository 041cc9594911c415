// What the user of Replace All waits for: 5,000 occurrences in a 1 MB
// biography replaced through the find window of the main window (the
// button clicked, the count reported), beside the same replacements made
// straight with QTextDocument::find and QTextCursor::insertText in one edit
// block on an editor holding the same text, in the same run.
//   bench_replace [runs]
#include "BenchEntry.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "core/modDeclarationsEdit.h"
#include "exchange/frmFind.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdio>

namespace {

const QString kPassword = QStringLiteral("Quill-2468");
// The count of paragraphs, of the word in them and of the replacements expected, in the window's
// message as well as in the raw loop.
constexpr int kMatches = 5000;
constexpr double kBudgetMs = 1000;
using bench::check;

// About 1 MB: 5,000 paragraphs, each holding the word once.
QString entryText()
{
    // The filler must not contain the word searched for, or the count would exceed kMatches. A
    // paragraph has 131 + 9 + 60 + 1 = 201 characters, and 5,000 of them make 1,005,000, within
    // the space reserved below.
    const QString filler = QStringLiteral("We walked along the river in the quiet morning and wrote letters to "
                                          "friends far away; the café was closed, so we sat by the water. ");
    QString text;
    text.reserve(1100000);
    for (int i = 0; i < kMatches; ++i) {
        text += filler;
        text += QStringLiteral("A needle ");
        text += filler.left(60);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    ui::RecordingHook hook;
    if (!bench::connectAndLogIn(hook, QStringLiteral("bench"), kPassword)) return 1;
    bench::MainWindow main(QStringLiteral("bench"), kPassword);
    if (!main.Ready()) return 1;
    const QString text = entryText();
    std::printf("entry: %lld characters, %d occurrences\n", static_cast<long long>(text.size()), kMatches);

    // The biography in front.
    main.Window().Panels->ChangePanel(clsConductor::PanelNumberOf(5), 0);
    QCoreApplication::processEvents();
    ui::RichTextBox& box = *main.Window().rtfBio;
    check(gConductor->CurrentFunction() == 5, QStringLiteral("the biography is in front"));
    box.SetLocked(false);
    modDeclarations::DoEditReplace();
    // The command above opens the find window without handing it back, so it is looked up among
    // the loaded forms; null means it did not open.
    frmFind* find = ui::loadedInstance<frmFind>();
    if (!find) return 1;
    find->txtFind->setText(QStringLiteral("needle"));
    find->txtReplace->setText(QStringLiteral("thread"));

    const double dialogMs = bench::medianOfRounds(
        runs,
        [&](int) {
            // Each round needs the full text again, as the round before left no occurrence.
            // Clearing the messages lets the check below expect exactly one, that of the last
            // round.
            box.SetText(text);
            box.SetSelStart(0);
            hook.messages.clear();
        },
        [&](int) { QTest::mouseClick(find->cmdAction[3], Qt::LeftButton); }, [](int) {});
    check(hook.messages.size() == 1 &&
              hook.messages.front().prompt == QString::number(kMatches) + QStringLiteral(" replacements were made."),
          QStringLiteral("Replace All reports every replacement"));
    check(!box.Text().contains(QStringLiteral("needle")), QStringLiteral("no occurrence is left"));

    // The same edits straight on an editor's document.
    QTextEdit raw;
    raw.resize(800, 600);
    raw.show();
    const double rawMs = bench::medianOfRounds(
        runs, [&](int) { raw.setPlainText(text); },
        [&](int) {
            QTextDocument* document = raw.document();
            QTextCursor edit(document);
            // An edit block belongs to the document, not to the cursor that begins it, so it also
            // covers the changes made through hit. Layout is then brought up to date once at the
            // end instead of 5,000 times.
            edit.beginEditBlock();
            QTextCursor at(document);
            int count = 0;
            // After insertText the cursor stands behind the new word, and the next search goes on
            // from there. The inserted word does not contain the one searched for, so the loop
            // ends with a null cursor.
            for (QTextCursor hit = document->find(QStringLiteral("needle"), at); !hit.isNull();
                 hit = document->find(QStringLiteral("needle"), hit)) {
                hit.insertText(QStringLiteral("thread"));
                ++count;
            }
            edit.endEditBlock();
            check(count == kMatches, QStringLiteral("the raw loop finds every occurrence"));
        },
        [](int) {});

    std::printf("Replace All through the find window: %.0f ms (median of %d)\n", dialogMs, runs);
    std::printf("raw QTextDocument::find + insertText: %.0f ms\n", rawMs);
    // Only the way through the find window has a budget; the raw time is printed for comparison.
    check(dialogMs <= kBudgetMs, QStringLiteral("Replace All within %1 ms").arg(kBudgetMs));
    check(folder.ErrorLog().isEmpty(), QStringLiteral("nothing logged: ") + folder.ErrorLog());
    // The find window is unloaded while the main window it works on still exists.
    find->Unload();
    return bench::gFailed ? 1 : 0;
}
