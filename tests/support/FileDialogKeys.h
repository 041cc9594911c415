#pragma once

#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// The program's real open and save dialog, driven by a test as a user
// would: the file type chosen with the keys in its type box, the name typed
// into its name box. Everything else the hook records and answers from its
// script (the dialog's question whether to replace a file among them).
class RealFileDialogHook : public ui::RecordingHook {
public:
    std::optional<ui::FileDialogAnswer> showFileDialog(const ui::FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        return desktop_.fileDialog(request);
    }

private:
    ui::DesktopHook desktop_;
};

namespace FileDialogKeys {

// Once the next dialog's loop runs: `step` with that dialog. A dialog still
// open after it is cancelled, so that a failing test ends instead of
// waiting.
inline void whenDialogOpens(std::function<void(QDialog&)> step)
{
    QTimer::singleShot(0, [step = std::move(step)] {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog is open";
            return;
        }
        step(*dialog);
        QTimer::singleShot(0, [dialog] {
            if (dialog && dialog->isVisible()) dialog->reject();
        });
    });
}

inline QLineEdit* nameBox(QDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// Moves through the type box with the arrow keys to the first type whose
// caption starts with `caption`; false when there is none.
inline bool chooseType(QDialog& dialog, const QString& caption)
{
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!types) return false;
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Home);
    for (int i = 0; i < types->count(); ++i) {
        if (types->currentText().startsWith(caption)) return true;
        QTest::keyClick(types, Qt::Key_Down);
    }
    return types->currentText().startsWith(caption);
}

// Clicks into the name box, replaces what it holds with `name` and presses
// Enter.
inline bool typeNameAndEnter(QDialog& dialog, const QString& name)
{
    QLineEdit* box = nameBox(dialog);
    if (!box) return false;
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, name);
    QTest::keyClick(box, Qt::Key_Return);
    return true;
}

// Waits until the dialog's list has told the type of `files` files of
// `folder`, as the user sees them listed (a generous time-out: the list is
// filled from another thread); false when it did not.
inline bool waitUntilListed(QDialog& dialog, const QString& folder, int files)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return false;
    for (int round = 0; round < 6000; ++round) {
        const QModelIndex parent = model->index(folder);
        int typed = 0;
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (!model->index(row, 2, parent).data().toString().isEmpty()) ++typed;
        if (typed >= files) return true;
        QTest::qWait(10);
    }
    return false;
}

} // namespace FileDialogKeys
