#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The small prompt every password question uses: mode 0 a password, mode 1
// the failsafe answer (the caller fills the question), mode 2 a new password,
// typed twice into masked boxes: OK takes it only when both say the same,
// and otherwise says so and waits. It only collects the text; callers judge
// it.
class frmPassword : public ui::Form {
    Q_OBJECT
public:
    enum PromptMode { ModePassword = 0, ModeFailSafe = 1, ModeChangePassword = 2 };

    frmPassword();

    int Mode() const { return mode_; }
    void Mode(int mode);
    // The typed text after OK; nothing after Cancel or when the prompt was
    // closed without an answer.
    std::optional<QString> Results() const { return results_; }

    QPlainTextEdit* txtQuestion;
    std::array<QLineEdit*, 2> txtPassword{};
    std::array<QPushButton*, 2> cmdGo{};
    std::array<QWidget*, 2> picPanel{};
    std::array<QLabel*, 3> lblLabels{};
    QLabel* imgKeys;
    // The new password's second box, shown in mode 2 only.
    QLabel* lblConfirm;
    QLineEdit* txtConfirm;

    // The longest password or failsafe answer the program takes: every box
    // a password is typed into (this prompt in all its modes, the
    // new-account wizard) holds to it, so a password set in one can always
    // be typed in the others.
    static constexpr int kMaxLength = 255;

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdGo_Click(int index);
    void focusAnswerBox();

    int mode_ = ModePassword;
    std::optional<QString> results_;
};
