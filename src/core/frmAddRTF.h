#pragma once

#include "platform/ui/Form.h"

#include <QStringList>
#include <array>
#include <optional>

class QCheckBox;
class QPushButton;

namespace ui {
class RichTextBox;
}

// A modal dialog for one or more short entries typed as rich text and
// returned as plain text: mode 1 adds (several at once when asked), 2 edits
// the text the caller puts in, 3 adds one. Callers show it through
// AddPrompt::Ask, which stores what it gave and keeps what could not be.
class frmAddRTF : public ui::Form {
    Q_OBJECT
public:
    frmAddRTF();

    void Mode(long mode);
    // What an end keeps of the text in the prompt is named so (see
    // Form_KeepTypedTextForEnd): the panel its recovery file names
    // ("Ratings"), what an entry is ("The rating you added"), and the text
    // an edit starts from (kept only when changed).
    void KeptAs(const QString& panel, const QString& what, const QString& original = {});
    // The entries stored so far; nothing before the first.
    std::optional<QStringList> Results() const { return results_; }

    ui::RichTextBox* rtfEdit;
    QCheckBox* chkAddMultiple;
    std::array<QPushButton*, 2> cmdEdit{};

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void Form_KeepTypedTextForEnd() override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateToNormalStyle();
    void SaveData(bool cancel);
    void cmdEdit_Click(int index);

    std::optional<QStringList> results_;
    QString keptPanel_;
    QString keptWhat_;
    QString original_;
};
