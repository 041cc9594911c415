#include "platform/ui/Form.h"

#include "platform/ui/EventLoopDepth.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/OutsideActivation.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QPointer>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>

namespace ui {

namespace {
// Both lists are never destroyed: a window that goes with an object torn
// down at the program's exit still takes itself out of them.
std::vector<Form*>& registry()
{
    static auto* forms = new std::vector<Form*>;
    return *forms;
}

// Unloaded windows whose deletion waits for the event loop.
std::vector<Form*>& awaitingDeletion()
{
    static auto* forms = new std::vector<Form*>;
    return *forms;
}

void remove(std::vector<Form*>& forms, Form* form) { forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end()); }

void forget(Form* form) { remove(registry(), form); }
} // namespace

std::vector<Form*> LoadedForms() { return registry(); }

void EndModalShows(const std::vector<const Form*>& kept)
{
    const std::vector<Form*> forms = registry();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        Form* form = *it;
        if (std::find(kept.begin(), kept.end(), form) != kept.end()) continue;
        // An earlier window's hide may have unloaded this one.
        const std::vector<Form*>& now = registry();
        if (std::find(now.begin(), now.end(), form) == now.end()) continue;
        if (form->IsModalShown()) form->Hide();
    }
}

void UnloadEveryForm()
{
    std::vector<QPointer<Form>> forms;
    for (Form* form : registry()) forms.emplace_back(form);
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (*it) (*it)->Unload();
}

void DeleteUnloadedForms()
{
    // Each window's deletion takes it off the list (and may unload others).
    while (!awaitingDeletion().empty()) delete awaitingDeletion().back();
}

Form::Form(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window), name_(name)
{
    setObjectName(name);
    followOutsideActivation();
}

Form::~Form()
{
    SetKeyPreview(false);
    forget(this);
    remove(awaitingDeletion(), this);
    if (modalShown_) {
        modalShown_ = false;
        emit modalEnded();
    }
}

void Form::Load()
{
    if (loaded_) return;
    loaded_ = true;
    registry().push_back(this);
    Form_Load();
}

void Form::Show(int mode)
{
    // Whatever runs until this returns runs under the caller: no window it
    // still uses is let go meanwhile.
    const ShowScope showing;
    Load();
    if (!loaded_ || unloading_) return;
    // Showing a window asks the display for it: with the display gone that
    // would end the program at once.
    if (DisplayIsGone()) return;
    if (mode == vbModal) {
        if (modalShown_) return;
        modalShown_ = true;
        nameOwner(standsFree_ ? nullptr : lastWindowInUse(this));
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        activateWindow();
        hook().runModal(*this);
        return;
    }
    nameOwner(nullptr);
    show();
    raise();
}

void Form::Hide()
{
    handBackActivation();
    hide();
    endModal();
}

void Form::endModal()
{
    if (!modalShown_) return;
    modalShown_ = false;
    setWindowModality(Qt::NonModal);
    // Hidden, it belongs to no window until it is shown modally again.
    nameOwner(nullptr);
    emit modalEnded();
}

void Form::nameOwner(QWidget* owner)
{
    if (!owner && !owned_) return;
    // The window system hears of the owner of a dialog (or a splash screen,
    // a tool window), not of a plain window: a plain window is a dialog
    // while it has an owner. It stays the same window of the window system,
    // with the same frame and buttons.
    const auto becomes = [this](Qt::WindowType type) { setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | type); };
    if (owner && windowType() == Qt::Window) {
        becomes(Qt::Dialog);
        madeDialog_ = true;
    } else if (!owner && madeDialog_) {
        becomes(Qt::Window);
        madeDialog_ = false;
    }
    owned_ = owner != nullptr;
    if (owner) createWinId();
    if (QWindow* native = windowHandle()) native->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void Form::handBackActivation()
{
    if (owned_ || !isVisible() || !isActiveWindow()) return;
    if (QWidget* before = lastWindowInUse(this)) before->activateWindow();
}

bool Form::Unload(UnloadMode mode)
{
    // A close that arrives while the window's own unload runs (the program
    // quitting, say) finds the work under way.
    if (!loaded_ || unloading_ || inUnload_) return true;
    inUnload_ = true;
    bool cancel = false;
    Form_QueryUnload(cancel, mode);
    if (!cancel) Form_Unload(cancel);
    inUnload_ = false;
    if (cancel) return false;
    unloading_ = true;
    loaded_ = false;
    forget(this);
    handBackActivation();
    hide();
    endModal();
    emit unloaded();
    awaitingDeletion().push_back(this);
    deleteLater();
    return true;
}

void Form::closeEvent(QCloseEvent* event)
{
    if (unloading_) {
        event->accept();
        return;
    }
    if (Unload(UnloadMode::User))
        event->accept();
    else
        event->ignore();
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    fitTexts(this);
    // A window its layout has made larger stays on the screen too.
    keepOnScreen(this);
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (loaded_) Form_Resize();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && defaultButton_ && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (QAbstractButton* cancel = CancelButton(); cancel && cancel->isEnabled()) {
            cancel->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

QAbstractButton* Form::CancelButton() const
{
    if (cancelButton_) return cancelButton_;
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->window() != this || !button->isVisibleTo(this)) continue;
        if (QString(button->text()).remove(QLatin1Char('&')).trimmed() == QLatin1String("Cancel")) return button;
    }
    return nullptr;
}

bool Form::event(QEvent* event)
{
    // Coming back from another program is no activation of the program's.
    if (event->type() == QEvent::WindowActivate && loaded_ && !activatedFromOutside(*this)) {
        Form_Activate();
        // What the window showed on activating fits too.
        fitTexts(this);
    }
    return QWidget::event(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && keyPreview_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
            auto* key = static_cast<QKeyEvent*>(event);
            int code = vbKeyCode(key);
            if (code != 0) {
                Form_KeyDown(code, vbShiftState(key->modifiers()));
                if (code == 0) return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form::SetKeyPreview(bool on)
{
    if (on == keyPreview_) return;
    keyPreview_ = on;
    if (!qApp) return;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

double Form::Left() const { return toTwips(frameGeometry().x()); }
double Form::Top() const { return toTwipsY(frameGeometry().y()); }
// Sizes are the window's own (inside its frame), so that a size read back
// and given to Move again keeps the window as it was.
double Form::Width() const { return toTwips(width()); }
double Form::Height() const { return toTwipsY(height()); }
double Form::ScaleWidth() const { return toTwips(width()); }
double Form::ScaleHeight() const { return toTwipsY(height()); }

void Form::Move(double left, double top, double width, double height)
{
    const int x = twips(left);
    const int y = top < 0 ? this->y() : twipsY(top);
    const int w = width < 0 ? this->width() : std::max(1, twips(width));
    const int h = height < 0 ? this->height() : std::max(1, twipsY(height));
    resize(w, h);
    move(x, y);
}

void Form::CenterForm()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

int Form::WindowState() const
{
    if (windowState() & Qt::WindowMinimized) return vbMinimized;
    if (windowState() & Qt::WindowMaximized) return vbMaximized;
    return vbNormal;
}

namespace {

Qt::WindowStates withState(Qt::WindowStates states, int state)
{
    states &= ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == vbMinimized) states |= Qt::WindowMinimized;
    if (state == vbMaximized) states |= Qt::WindowMaximized;
    return states;
}

} // namespace

void Form::SetWindowState(int state) { setWindowState(withState(windowState(), state)); }

void Form::RenewHiddenWindow(int state)
{
    QWindow* native = windowHandle();
    if (native && !isVisible()) {
        native->destroy();
        // The new native window is made in the state its window is in, not
        // the old one's: one made minimized is mapped at once, as an icon.
        native->setWindowStates(withState(native->windowStates(), state));
        // A window whose size was never set is sized anew to its contents
        // when it gets a state while hidden; shown at a size its native
        // window does not have, it would lose its maximized state to the
        // change of size.
        if (!testAttribute(Qt::WA_Resized)) resize(size());
    }
    SetWindowState(state);
}

} // namespace ui
