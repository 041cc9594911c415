#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace ui {

// How a window is being closed.
enum class UnloadMode {
    User = 0,     // the close box or the window menu
    Code = 1,     // the program unloads it
    Program = 2,  // the program is ending
};

enum ShowMode { vbModeless = 0, vbModal = 1 };
enum WindowStateValue { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

// A top-level window of the program. It is loaded on first use (Load runs
// once), shown modeless or modal (a modal show returns when the window is
// hidden or unloaded), and unloaded by the user or by code (QueryUnload may
// refuse); unloading deletes it, so windows live on the heap. Positions
// and sizes are in twips. Every loaded window is in the
// registry (`LoadedForms`) until it is unloaded.
//
// A window shown modally belongs to the window it is shown over: the
// program's window the user is in (see lastWindowInUse), which it names to
// the window system as its owner. It stays above that window, and as it
// ends the window system gives the activation back to it, also after the
// user went to another program and came back. A window shown modeless,
// or one that stands free, names no owner; hidden or unloaded while it is
// the program's active window, it makes the window the user was in before
// it active. Either way the window made active runs its activation, as a
// window the program itself activates does.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    const QString& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    // Runs Form_Load once; showing a window loads it too.
    void Load();

    void Show(int mode = vbModeless);
    // Hides the window; ends a modal show.
    void Hide();
    // Asks Form_QueryUnload and Form_Unload; unless refused, the window
    // leaves the registry, is hidden and is destroyed once control returns
    // to the event loop. Returns false when it was refused.
    bool Unload(UnloadMode mode = UnloadMode::Code);
    bool IsModalShown() const { return modalShown_; }
    // The program is ending and nobody is there to answer (the desktop ends
    // it, the display went away): the window keeps what was typed in it,
    // asking nothing, before anything is unloaded. It stays loaded.
    void KeepTypedTextForEnd() { Form_KeepTypedTextForEnd(); }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // The frame's top-left corner; the size inside the frame.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void Move(double left, double top = -1, double width = -1, double height = -1);
    double ScaleWidth() const;
    double ScaleHeight() const;
    void CenterForm();

    int WindowState() const;
    void SetWindowState(int state);
    // Sets the window's state; a hidden window first gets a new window of
    // the window system, at its size, to be shown next in `state`. Of the
    // old one the window system may still report what it was (minimized,
    // say) and then miss what it becomes; the new one is known only in the
    // state given.
    void RenewHiddenWindow(int state);

    // With key preview on, Form_KeyDown sees the keys of every control of
    // the window first; setting the key code to 0 swallows the key.
    void SetKeyPreview(bool on);
    bool KeyPreview() const { return keyPreview_; }

    // The button Enter presses and the one Esc presses, for keys the
    // focused control leaves alone. A window that names no cancel button
    // gives Esc to its shown "Cancel" button, where it has one.
    void SetDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
    void SetCancelButton(QAbstractButton* button) { cancelButton_ = button; }
    QAbstractButton* CancelButton() const;

    // Marks this as a window that belongs to none of the program's windows,
    // shown modally too.
    void StandFree() { standsFree_ = true; }

    // Marks this as the window's one program-wide instance (see defaultInstance).
    void MarkDefaultInstance() { defaultInstance_ = true; }
    bool IsDefaultInstance() const { return defaultInstance_; }

signals:
    void modalEnded();
    void unloaded();

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(bool& cancel, UnloadMode mode) {}
    virtual void Form_Unload(bool& cancel) {}
    virtual void Form_KeyDown(int& keyCode, int shift) {}
    // A window with text the user types and no editor of the main window
    // behind it keeps that text here (see KeepTypedTextForEnd).
    virtual void Form_KeepTypedTextForEnd() {}

    void closeEvent(QCloseEvent* event) override;
    // Each show lets every text that is wider than its place at the
    // desktop's font grow its place (see TextFit).
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endModal();
    // Names `owner` to the window system as the window this one belongs
    // to; nullptr: none.
    void nameOwner(QWidget* owner);
    // Going away as the active window, a window that names no owner makes
    // the window the user was in before it active.
    void handBackActivation();

    QString name_;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
    bool loaded_ = false;
    bool modalShown_ = false;
    bool keyPreview_ = false;
    bool defaultInstance_ = false;
    bool standsFree_ = false;
    bool owned_ = false;
    // A plain window made a dialog while it has an owner.
    bool madeDialog_ = false;
    bool unloading_ = false;
    bool inUnload_ = false;
};

// Every loaded window, in the order they were loaded.
std::vector<Form*> LoadedForms();

// Unloads every loaded window, last loaded first. A window that an earlier
// one's unload took with it (the main window's end deletes the others) is
// not touched again.
void UnloadEveryForm();

// Ends every modal show but that of `kept` (and of the windows it names),
// last loaded first, as if the user had closed the window: each caller goes
// on once control is back in its loop. The windows stay loaded.
void EndModalShows(const std::vector<const Form*>& kept);

// Deletes now the windows that were unloaded and wait to be deleted once
// control is back in the event loop, last unloaded first: at the program's
// end no window may outlive what it points into. Only for a caller that no
// such window's own handler has called.
void DeleteUnloadedForms();

// The program-wide instance of a window class: created and loaded on first
// use; after it is unloaded the next use starts a fresh one.
template <class T>
T& defaultInstance()
{
    for (Form* form : LoadedForms())
        if (auto* typed = dynamic_cast<T*>(form); typed && typed->IsDefaultInstance()) return *typed;
    auto* created = new T();
    created->MarkDefaultInstance();
    created->Load();
    return *created;
}

// The program-wide instance when it is loaded, else nullptr.
template <class T>
T* loadedInstance()
{
    for (Form* form : LoadedForms())
        if (auto* typed = dynamic_cast<T*>(form); typed && typed->IsDefaultInstance()) return typed;
    return nullptr;
}

} // namespace ui
