#pragma once

#include "core/EndRecovery.h"
#include "core/SaveOutcome.h"
#include "platform/ui/Form.h"

#include <QString>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {
class TabStrip;
}

// The account's options in five tabs: Program, Editor, Security,
// User-Defined Strings and Ratings. Ticks, texts and the delay reach the
// option objects, and are stored, only through OK or Apply; the back
// colour, the password and the action buttons act at once, and the strings
// and ratings tabs write their rows at once.
class frmOptions : public ui::Form {
    Q_OBJECT
public:
    frmOptions();

    // Selects tab 1 to 5 as a click on it would; any other number leaves
    // the selection as it was.
    void TabSwitchTo(int index);
    // The selected tab, 1 to 5.
    int CurrentTab() const;

    // True once a tracked control changed after the window was first
    // activated; Apply is enabled exactly while it is True.
    bool IsDirty() const { return isDirty_; }

    // What the answer box holds while an answer is stored: never the
    // stored form itself.
    static const QString kAnswerMask;

    ui::TabStrip* tbsOptions;
    std::array<QWidget*, 5> picOptions{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;
    std::array<QLabel*, 11> lblCaptions{};

    // Program tab.
    QGroupBox* fraSample1;
    QListWidget* lstProgram;

    // Editor tab.
    QGroupBox* fraSample2;
    QLabel* lblColors;
    QCheckBox* chkAutoCorrect;
    QCheckBox* chkAutoOpenEdit;
    std::array<QComboBox*, 1> cboEdit{};
    std::array<QPushButton*, 3> cmdEditAction{};

    // Security tab.
    QGroupBox* fraSample3;
    QCheckBox* chkUseLatch;
    QComboBox* cboLatchDelay;
    QCheckBox* chkLatchPassback;
    QGroupBox* fraSample5;
    QCheckBox* chkPasswordOnStart;
    QPushButton* cmdChangePassword;
    QGroupBox* Frame1;
    QCheckBox* chkUseFailsafe;
    QLineEdit* txtQuestion;
    QLineEdit* txtAnswer;
    // The answer typed a second time; a new answer is taken only when both
    // boxes say the same.
    QLabel* lblConfirmAnswer;
    QLineEdit* txtConfirmAnswer;

    // User-Defined Strings tab.
    QGroupBox* fraSample6;
    std::array<QPushButton*, 3> cmdUDS{};
    QListWidget* lstUDS;

    // Ratings tab.
    QComboBox* cboDailyRatings;
    QLabel* picRatingColor;
    std::array<QPushButton*, 2> cmdRating{};

    // The colours the swatch and the rating sample show, as stored values.
    qint32 SwatchColor() const { return swatchColor_; }
    qint32 RatingSampleColor() const { return ratingColor_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    // The program ends while the dialog is open: the options the user
    // changed since they were filled or last stored are not stored (they
    // were not confirmed with OK or Apply, or that could not store them);
    // they go to a recovery file, the failsafe answer never.
    void Form_KeepTypedTextForEnd() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout, one tab each.
    void BuildProgramTab();
    void BuildEditorTab();
    void BuildSecurityTab();
    void BuildStringsTab();
    void BuildRatingsTab();
    void ConnectControls();

    void IsDirty(bool dirty);
    void MarkDirty();
    void FillCurrentValues();
    void FillTextStyles();
    // Copies the controls into the option objects and stores them; false
    // (after telling the user) when they could not be stored: then nothing
    // was, the option objects are as before, and the dialog stays open.
    bool SaveSettings(bool closing);
    // Stores the options this session changed, with a new failsafe answer
    // and its key wrap, in one transaction.
    bool StoreSettings();
    // False, after saying so, when a new failsafe answer was typed and the
    // two answer boxes differ: then nothing is saved.
    bool AnswerConfirmed();
    // Changes the failsafe answer and the safe key's wrap under it; false
    // when nothing was changed (the old answer still works).
    static bool ChangeAnswer(const QString& answer);
    void ShowAnswerMask();
    // The options OK and Apply store, as they stand, labelled as a recovery
    // file names them; the failsafe answer is not among them.
    std::vector<EndRecovery::Field> ShownFields() const;
    // The options as filled or last stored are what the user's changes are
    // measured from.
    void MarkFilled();

    void tbsOptions_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();
    void lstProgram_Click();
    void chkUseLatch_Click();
    void chkPasswordOnStart_Click();
    void chkUseFailsafe_Click();
    void lblColors_MouseDown();
    void cmdEditAction_Click(int index);
    void cmdChangePassword_Click();

    // Ratings tab.
    void FillRatings(bool keepSelection = false);
    void cboDailyRatings_Click();
    void picRatingColor_Click();
    void cmdRating_Click(int index);
    void SetRatingColor(qint32 color);

    // User-Defined Strings tab.
    void PopulateUDSValues(bool selectFirst);
    void SetActiveItem(QWidget* list, const QString& text);
    void cmdUDS_Click(int index);
    void lstUDS_DblClick();
    void lstUDS_KeyDown(int keyCode);

    void SetSwatchColor(qint32 color);

    bool isDirty_ = false;
    bool activatedIs_ = false;
    // The answer boxes show the mask; the first key typed in either starts
    // both afresh.
    bool answerMasked_ = false;
    // The user typed in an answer box since they were filled or saved.
    bool answerTyped_ = false;
    std::vector<EndRecovery::Field> filled_;
    // What the last OK or Apply came to.
    SaveOutcome::Confirmation confirmation_;
    qint32 swatchColor_ = 0;
    qint32 ratingColor_ = 0xFFFFFF;
};
