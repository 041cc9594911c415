/*
 * Carries out Copy and Paste for the panels, choosing the path by function code. Text panels hand
 * the work to ClipboardFunctions with their box, while list panels put their items on the system
 * clipboard as one text. A copy leaves its text, function code and row keys in members, and a
 * later paste compares the clipboard with them to tell duplicated rows from new text. Copies from
 * function 3 also start a timer that ends in ClearSecretCopy.
 */
#include "mainwindow/clsClipboard.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsText.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/Interaction.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

constexpr long kSafeFunction = 3;

// Both members log a failed step silently and go on with the next.
void step(const char* source, const std::function<void()>& work) { ErrorSteps::Logged(source, work, 999); }

QClipboard* systemClipboard()
{
    // The cast gives null before the application object exists or when it is not a GUI one;
    // callers test for a null clipboard.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? app->clipboard() : nullptr;
}

QString clipboardPlainText()
{
    QClipboard* clipboard = systemClipboard();
    return clipboard ? clipboard->text() : QString();
}

} // namespace

QString clsClipboard::ItemsText(const ClipboardItems& items)
{
    // The gap also follows the last item, so one item "a" gives "a" plus the gap, and an empty
    // list gives an empty text.
    static const QString kGap = QStringLiteral("\r\n\r\n");
    QString text;
    if (const auto* list = std::get_if<QStringList>(&items)) {
        for (const QString& item : *list) text += item + kGap;
    } else if (const auto* contacts = std::get_if<std::vector<ContactText>>(&items)) {
        // Only Details is taken; a contact's Description does not reach the clipboard.
        for (const ContactText& contact : *contacts) text += contact.Details + kGap;
    } else if (const auto* rich = std::get_if<RichTextClip>(&items)) {
        text = modDeclarations::StripRTF(rich->rtf);
    } else {
        // The branches above rule out the other three kinds. A fifth kind added to ClipboardItems
        // needs its own branch, or this get throws.
        text = std::get<QString>(items);
    }
    return text;
}

void clsClipboard::CopyToClipboard(const ClipboardItems& items, long sourceFunction, QWidget* box,
                                   std::optional<QStringList> selection)
{
    const char* source = "clsClipboard.CopyToClipboard";
    step(source, [&] { clipboardText_ = ItemsText(items); });
    sourceFunction_ = sourceFunction;
    sourceSelection_ = std::move(selection);
    if (modDeclarations::IsTextFunction(sourceFunction)) {
        step(source, [&] { modDeclarations::ClipboardFunctions(modDeclarations::EditCopy, box); });
    } else if (modDeclarations::IsListFunction(sourceFunction)) {
        step(source, [&] {
            QClipboard* clipboard = systemClipboard();
            if (!clipboard) return;
            clipboard->clear();
            // Set by each list copy, so a copy from another list panel makes a timer still running
            // from the safe end without clearing anything.
            secretOnClipboard_ = sourceFunction == kSafeFunction;
            if (!secretOnClipboard_) {
                clipboard->setText(clipboardText_);
                return;
            }
            auto* data = new QMimeData;
            data->setText(clipboardText_);
            os::markSecret(data);
            // setMimeData takes ownership of the data. The QPointer turns null when the clipboard
            // deletes it, so ClearSecretCopy never compares with a dead address.
            secretCopy_ = data;
            clipboard->setMimeData(data);
            if (!secretTimer_) {
                secretTimer_ = std::make_unique<QTimer>();
                secretTimer_->setSingleShot(true);
                QObject::connect(secretTimer_.get(), &QTimer::timeout, [this] { ClearSecretCopy(); });
            }
            // Starting a running timer restarts it: with the default 30000 ms, a second copy made
            // after 20 seconds is cleared 50 seconds after the first.
            secretTimer_->start(SecretLifetimeMs);
        });
    }
}

void clsClipboard::ClearSecretCopy()
{
    if (secretTimer_) secretTimer_->stop();
    if (!secretOnClipboard_) return;
    secretOnClipboard_ = false;
    step("clsClipboard.ClearSecretCopy", [&] {
        QClipboard* clipboard = systemClipboard();
        if (!clipboard) return;
        // Only the safe's own copy goes: what the user copied since stays.
        if (secretCopy_ && clipboard->mimeData() == secretCopy_) clipboard->clear();
        secretCopy_ = nullptr;
        // Forgotten even when the clipboard already holds something else, so a later paste can no
        // longer match the safe's rows.
        clipboardText_.clear();
        sourceSelection_.reset();
    });
}

void clsClipboard::ClearSecrets()
{
    ClearSecretCopy();
    step("clsClipboard.ClearSecrets", [] { os::clearSecrets(); });
}

void clsClipboard::PasteFromClipboard(long targetFunction, QWidget* box)
{
    const char* source = "clsClipboard.PasteFromClipboard";
    if (modDeclarations::IsTextFunction(targetFunction)) {
        step(source, [&] { modDeclarations::ClipboardFunctions(modDeclarations::EditPaste, box); });
        return;
    }
    if (!modDeclarations::IsListFunction(targetFunction)) return;

    step(source, [&] {
        const QString current = clipboardPlainText();
        // An empty clipboard pastes nothing.
        if (current.isEmpty()) return;
        const modDeclarations::PanelCommands& panel = modDeclarations::PanelCommandsOf(targetFunction);
        // The remembered rows stand for the clipboard only while it still
        // holds what the copy put there.
        const bool samePanel = sourceFunction_ == targetFunction && current == clipboardText_;
        // Without remembered keys nothing is pasted here: the return keeps the panel's own text
        // from becoming a new item.
        if (samePanel) {
            if (sourceSelection_ && !sourceSelection_->isEmpty() && panel.PasteNewItems)
                panel.PasteNewItems(*sourceSelection_);
            return;
        }
        // Contacts are never made from text.
        if (targetFunction == 11) {
            ui::Beep();
            return;
        }
        if (panel.DoNewFromCopyDrop) panel.DoNewFromCopyDrop(current);
    });
}
