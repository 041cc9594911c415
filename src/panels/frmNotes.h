#pragma once

#include "core/StoredRow.h"
#include "panels/PanelDialog.h"

#include <QString>
#include <array>
#include <functional>

namespace ui {
class RichTextBox;
}

// The sticky note window: one yellow rich text box and no buttons. The
// notes panel shows it modally for a new note or an existing one and reads
// the note back through Results once the user has closed it. Words are
// corrected after each space, link words are marked as they are typed and
// open on a click. The close box only hides the window.
class frmNotes : public PanelDialog {
    Q_OBJECT
public:
    frmNotes();

    // Empties the note and the window caption; nothing is changed yet.
    void Clear();
    // [0] the note's rich text, [1] its caption: the first 25 characters
    // of its plain text. Both "" when nothing was changed since Clear or
    // the note is empty: then there is nothing to store.
    std::array<QString, 2> Results();
    // 1 a new note, 2 an existing one; setting it puts the box in the
    // account's "Normal" style.
    int Mode() const { return mode_; }
    void SetMode(int mode);

    // What stores the note's Results as the window's close would have them
    // stored, throwing when it could not; the notes panel sets it while the
    // window is shown. It is used only when the program ends with the
    // window open (see Form_KeepTypedTextForEnd). None: nothing stores it.
    using Store = std::function<StoredRow::Saved(const std::array<QString, 2>&)>;
    void StoreOnEndWith(Store store) { storeOnEnd_ = std::move(store); }
    // The notes panel could not store the note the user closed: while the
    // user is told, the window, hidden, still holds it, and an end that comes
    // meanwhile keeps it as it keeps an open note (Form_KeepTypedTextForEnd).
    // The panel clears it once the note is stored, shown again or given up.
    void HoldUnstored(bool held) { unstored_ = held; }
    // The note the window holds goes to a recovery file, with why it could
    // not be stored; the panel has nothing left to store. Once: a note kept
    // aside is not kept again.
    void KeepAside(const QString& reason);

    // The window's colour; a note keeps the colour it was written on.
    qint32 BackColor() const { return backColor_; }

    ui::RichTextBox* rtfNotes = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    // The close box hides the window and keeps the note for Results;
    // only while the program is closing does the window unload.
    void CloseBoxClicked() override;
    // The program ends with the note open, or with a note held whose save
    // failed: it is stored as its close would store it, asking nothing; a
    // note that could not be stored goes to a recovery file. Either way
    // nothing is left for the panel to store.
    void Form_KeepTypedTextForEnd() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupRTF();
    void rtfNotes_KeyUp(int& keyCode, int shift);
    void rtfNotes_MouseMove(int button, int shift, double x, double y);
    void rtfNotes_Click();
    void rtfNotes_SelChange();

    int mode_ = 0;
    bool changed_ = false;
    bool unstored_ = false;
    qint32 backColor_ = 0;
    Store storeOnEnd_;
};
