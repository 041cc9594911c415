#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A small dialog that writes down what happened to it.
class NoteForm : public ui::Form {
public:
    NoteForm() : ui::Form(QStringLiteral("frmNote"))
    {
        ok = new QPushButton(QStringLiteral("OK"), this);
        text = new QLineEdit(this);
        text->move(0, 40);
        connect(ok, &QPushButton::clicked, this, [this] { Hide(); });
    }
    static std::vector<QString>& log()
    {
        static std::vector<QString> entries;
        return entries;
    }
    QPushButton* ok;
    QLineEdit* text;
    bool refuseUserClose = false;
    bool refuseCodeUnload = false;
    bool closeAgainOnUnload = false;
    int keysSeen = 0;

protected:
    void Form_Load() override { log().push_back(QStringLiteral("load")); }
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override
    {
        log().push_back(mode == ui::UnloadMode::User ? QStringLiteral("query user") : QStringLiteral("query code"));
        if (mode == ui::UnloadMode::User && refuseUserClose) {
            cancel = true;
            Hide();
        }
        if (mode == ui::UnloadMode::Code && refuseCodeUnload) cancel = true;
    }
    void Form_Unload(bool&) override
    {
        log().push_back(QStringLiteral("unload"));
        if (closeAgainOnUnload) close();
    }
    void Form_KeyDown(int& keyCode, int shift) override
    {
        ++keysSeen;
        if (keyCode == 27) keyCode = 0;  // swallow Escape
    }
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NoteForm::log().clear();
        ui::setHook(&hook_);
    }
    void TearDown() override
    {
        ui::UnloadEveryForm();
        flushDeletes();
        ui::setHook(nullptr);
    }
    ui::RecordingHook hook_;
};

} // namespace

TEST_F(FormTest, DefaultInstanceIsLoadedOnceAndStartsFreshAfterUnload)
{
    NoteForm& first = ui::defaultInstance<NoteForm>();
    first.text->setText(QStringLiteral("typed"));
    EXPECT_EQ(&ui::defaultInstance<NoteForm>(), &first);
    EXPECT_EQ(ui::loadedInstance<NoteForm>(), &first);
    EXPECT_EQ(NoteForm::log(), std::vector<QString>{QStringLiteral("load")});

    EXPECT_TRUE(first.Unload());
    EXPECT_EQ(ui::loadedInstance<NoteForm>(), nullptr);
    flushDeletes();
    NoteForm& second = ui::defaultInstance<NoteForm>();
    EXPECT_EQ(second.text->text(), "");
    EXPECT_EQ(NoteForm::log(), (std::vector<QString>{"load", "query code", "unload", "load"}));
}

TEST_F(FormTest, RegistryListsLoadedFormsInLoadOrder)
{
    NoteForm& a = ui::defaultInstance<NoteForm>();
    auto* b = new NoteForm();
    b->Load();
    auto forms = ui::LoadedForms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0], &a);
    EXPECT_EQ(forms[1], b);
    b->Unload();
    EXPECT_EQ(ui::LoadedForms().size(), 1u);
}

TEST_F(FormTest, QueryUnloadCanRefuseAndTellsUserCloseFromCode)
{
    NoteForm& form = ui::defaultInstance<NoteForm>();
    form.refuseUserClose = true;
    form.Show();
    EXPECT_FALSE(form.close());  // the close box
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_FALSE(form.isVisible());

    form.refuseCodeUnload = true;
    EXPECT_FALSE(form.Unload());
    EXPECT_TRUE(form.IsLoaded());
    form.refuseCodeUnload = false;
    EXPECT_TRUE(form.Unload());
    EXPECT_EQ(NoteForm::log(), (std::vector<QString>{"load", "query user", "query code", "query code", "unload"}));
}

TEST_F(FormTest, CloseDuringItsOwnUnloadRunsTheHooksOnce)
{
    NoteForm& form = ui::defaultInstance<NoteForm>();
    form.Show();
    // The unload hook closes the window again, as a quitting program does.
    form.closeAgainOnUnload = true;
    EXPECT_TRUE(form.Unload());
    EXPECT_EQ(std::count(NoteForm::log().begin(), NoteForm::log().end(), QStringLiteral("unload")), 1);
    EXPECT_EQ(ui::loadedInstance<NoteForm>(), nullptr);
}

TEST_F(FormTest, ScriptedModalShowReturnsWhenTheScriptEndsIt)
{
    hook_.modalScripts[QStringLiteral("frmNote")] = [](ui::Form& f) {
        auto& note = static_cast<NoteForm&>(f);
        note.text->setText(QStringLiteral("answer"));
        QTest::mouseClick(note.ok, Qt::LeftButton);
    };
    NoteForm& form = ui::defaultInstance<NoteForm>();
    form.Show(ui::vbModal);
    EXPECT_FALSE(form.IsModalShown());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.text->text(), "answer");
    EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmNote")});

    // A script that unloads the window ends the show as well.
    hook_.modalScripts[QStringLiteral("frmNote")] = [](ui::Form& f) { f.Unload(); };
    form.Show(ui::vbModal);
    EXPECT_EQ(ui::loadedInstance<NoteForm>(), nullptr);
}

TEST_F(FormTest, GeometryIsInTwips)
{
    NoteForm& form = ui::defaultInstance<NoteForm>();
    form.Move(1500, 750, 6000, 3000);
    EXPECT_NEAR(form.Left(), 1500, ui::twipsPerPixelX());
    EXPECT_NEAR(form.Top(), 750, ui::twipsPerPixelY());
    EXPECT_NEAR(form.Width(), 6000, ui::twipsPerPixelX());
    EXPECT_NEAR(form.ScaleHeight(), 3000, 2 * ui::twipsPerPixelY());
    form.SetWindowState(ui::vbMaximized);
    EXPECT_EQ(form.WindowState(), ui::vbMaximized);
    form.SetWindowState(ui::vbNormal);
    EXPECT_EQ(form.WindowState(), ui::vbNormal);
}

// The window system's own reports of a window's state.
class StateReports : public QObject {
public:
    explicit StateReports(QWidget& window) : window_(window) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::WindowStateChange && event->spontaneous())
            states.push_back(window_.windowState());
        return false;
    }
    std::vector<Qt::WindowStates> states;

private:
    QWidget& window_;
};

// A window hidden while minimized comes back as a new window of the window
// system, shown in the state it is given, at the size it had: the window
// system reports no minimized state of it, nor any but the one given.
TEST_F(FormTest, HiddenWindowRenewedComesBackInTheStateGivenAndNoOther)
{
    const struct {
        const char* name;
        int state;
        bool sizedByProgram;
    } cases[] = {
        {"maximized", ui::vbMaximized, true},
        {"normal", ui::vbNormal, true},
        {"normal, never sized by the program", ui::vbNormal, false},
        {"maximized, never sized by the program", ui::vbMaximized, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoteForm& form = ui::defaultInstance<NoteForm>();
        if (c.sizedByProgram) form.Move(1500, 750, 6000, 3000);
        form.Show();
        form.SetWindowState(c.state);
        QCoreApplication::processEvents();
        const QSize size = form.size();
        form.SetWindowState(ui::vbMinimized);
        QCoreApplication::processEvents();
        form.Hide();
        QCoreApplication::processEvents();
        const WId old = form.winId();

        StateReports reports(form);
        form.RenewHiddenWindow(c.state);
        form.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_NE(form.winId(), old);
        EXPECT_EQ(form.WindowState(), c.state);
        for (const Qt::WindowStates reported : reports.states) EXPECT_EQ(reported, form.windowState());
        if (c.state == ui::vbNormal) {
            EXPECT_EQ(form.width(), size.width());
            EXPECT_EQ(form.height(), size.height());
        }
        form.Unload();
        flushDeletes();
    }
}

TEST_F(FormTest, KeyPreviewSeesKeysOfItsControlsFirst)
{
    NoteForm& form = ui::defaultInstance<NoteForm>();
    form.Show();
    form.SetKeyPreview(true);
    QTest::keyClick(form.text, Qt::Key_A);
    QTest::keyClick(form.text, Qt::Key_Escape);
    EXPECT_EQ(form.keysSeen, 2);
    EXPECT_EQ(form.text->text(), "a");
    form.SetKeyPreview(false);
    QTest::keyClick(form.text, Qt::Key_B);
    EXPECT_EQ(form.keysSeen, 2);
}

namespace {

// A window with a text box and, unless told otherwise, a "&Cancel" button
// it does not name as its cancel button.
class CancelForm : public ui::Form {
public:
    explicit CancelForm(const QString& caption) : ui::Form(QStringLiteral("CancelForm"))
    {
        text = new QLineEdit(this);
        other = new QPushButton(QStringLiteral("&OK"), this);
        cancel = new QPushButton(caption, this);
        other->move(0, 30);
        cancel->move(0, 60);
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++others; });
    }
    QLineEdit* text;
    QPushButton* other;
    QPushButton* cancel;
    int cancels = 0;
    int others = 0;
};

} // namespace

// Escape presses the button a window names as its cancel button, else its
// shown "Cancel" button; a key the focused box leaves alone reaches it.
TEST_F(FormTest, EscapePressesTheCancelButton)
{
    const struct {
        const char* caption;
        bool hidden;
        bool named;
        int cancels;
        int others;
    } cases[] = {
        {"&Cancel", false, false, 1, 0},
        {"Cancel", false, false, 1, 0},
        {"&Cancel", true, false, 0, 0},
        {"&Close", false, false, 0, 0},
        {"&Cancel", false, true, 0, 1},
    };
    for (const auto& c : cases) {
        auto* shown = new CancelForm(QString::fromLatin1(c.caption));
        CancelForm& form = *shown;
        if (c.named) form.SetCancelButton(form.other);
        form.Show();
        form.cancel->setVisible(!c.hidden);
        form.text->setFocus();
        QTest::keyClicks(form.text, QStringLiteral("x"));
        QTest::keyClick(form.text, Qt::Key_Escape);
        EXPECT_EQ(form.cancels, c.cancels) << c.caption << c.hidden << c.named;
        EXPECT_EQ(form.others, c.others) << c.caption << c.hidden << c.named;
        EXPECT_EQ(form.text->text(), QStringLiteral("x"));
        form.Unload();
        flushDeletes();
    }
}

// A window shown modally belongs to the active window while it is shown: it
// is a dialog whose transient parent that window is, which is what the
// window system hears of as its owner; its frame's buttons stay, and a
// window of another kind (a splash screen) stays of its kind. Shown
// modeless, standing free, or ended, it belongs to none.
TEST_F(FormTest, AModalWindowBelongsToTheWindowItIsShownOverWhileShown)
{
    auto* under = new NoteForm;
    under->Load();
    under->Show();
    under->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(under));

    struct Case {
        const char* name;
        bool modal;
        bool standsFree;
        bool owned;
        Qt::WindowType kind = Qt::Window;
    };
    const Case cases[] = {
        {"modal", true, false, true},
        {"modeless", false, false, false},
        {"modal, standing free", true, true, false},
        {"a splash screen, modal", true, false, true, Qt::SplashScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* over = new NoteForm;
        over->Load();
        if (c.standsFree) over->StandFree();
        if (c.kind != Qt::Window) over->setWindowFlags(c.kind | Qt::FramelessWindowHint);
        const Qt::WindowFlags buttons = over->windowFlags() & ~Qt::WindowType_Mask;
        bool ran = false;
        const auto inTheWindow = [&](ui::Form& shown) {
            ran = true;
            ASSERT_NE(shown.windowHandle(), nullptr);
            EXPECT_EQ(shown.windowHandle()->transientParent(), c.owned ? under->windowHandle() : nullptr);
            EXPECT_EQ(shown.windowType(), c.owned && c.kind == Qt::Window ? Qt::Dialog : c.kind);
            EXPECT_EQ(shown.windowFlags() & ~Qt::WindowType_Mask, buttons);
            QTest::mouseClick(static_cast<NoteForm&>(shown).ok, Qt::LeftButton);
        };
        if (c.modal) {
            hook_.modalScripts[QStringLiteral("frmNote")] = inTheWindow;
            over->Show(ui::vbModal);
        } else {
            over->Show();
            inTheWindow(*over);
        }
        EXPECT_TRUE(ran);
        EXPECT_FALSE(over->isVisible());
        // Ended, it is a window of its own again.
        EXPECT_EQ(over->windowType(), c.kind);
        if (over->windowHandle()) {
            EXPECT_EQ(over->windowHandle()->transientParent(), nullptr);
        }
        over->Unload();
        flushDeletes();
    }
}

// A window that names no owner, hidden or unloaded while it is the active
// window, makes the window the user was in before it active again (not the
// one used before that); hidden while another window is active, it
// activates nothing.
TEST_F(FormTest, AWindowWithoutOwnerGoingAwayActivatesTheWindowUsedBeforeIt)
{
    auto* first = new NoteForm;
    auto* second = new NoteForm;
    auto* top = new NoteForm;
    for (NoteForm* form : {first, second, top}) {
        form->Load();
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    top->Hide();
    EXPECT_TRUE(QTest::qWaitForWindowActive(second));

    top->Show();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    top->Unload();
    EXPECT_TRUE(QTest::qWaitForWindowActive(second));

    // Hidden while another window is active, the first activates nothing.
    first->Hide();
    QTest::qWait(50);
    EXPECT_TRUE(second->isActiveWindow());
}
