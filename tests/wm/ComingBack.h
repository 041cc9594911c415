#pragma once

// A fresh account logged in on a real X display with a window manager
// (scripts/check-unlock-window starts both), and another program beside
// it that the user turns to and comes back from: where the user is in the
// program (the control with the focus, its text, the caret and the
// selection) before and after.
#include "platform/spell/ThesaurusDialog.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "support/FreshAccountFixture.h"
#include "wm/OtherClient.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

// A top-level window of another program, in a process of its own: a
// message window of the X utilities, in the top right corner.
class OtherProgram {
public:
    OtherProgram() : title_(QStringLiteral("elsewhere-%1").arg(QCoreApplication::applicationPid()))
    {
        process_.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), title_, QStringLiteral("-geometry"),
                                                    QStringLiteral("-40+40"), QStringLiteral("Another program")});
    }
    ~OtherProgram()
    {
        process_.kill();
        process_.waitForFinished();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Its window once it is there; 0 when it never came.
    WId Window()
    {
        if (window_) return window_;
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--limit"), QStringLiteral("1"),
                                                 QStringLiteral("--name"), QStringLiteral("^%1$").arg(title_)});
        if (search.waitForFinished(30000)) window_ = search.readAllStandardOutput().trimmed().toULongLong();
        return window_;
    }

private:
    QString title_;
    QProcess process_;
    WId window_ = 0;
};

// Opens the program-wide instance of a window.
template <class T>
std::function<ui::Form&()> opens()
{
    return []() -> ui::Form& { return ui::defaultInstance<T>(); };
}

// A thesaurus look-up of "happy" with one meaning.
inline ui::Form& thesaurus()
{
    auto* dialog = new spell::ThesaurusDialog([](const QString&) {
        return QList<spell::Meaning>{{QStringLiteral("(adj) feeling joy"),
                                      {QStringLiteral("glad"), QStringLiteral("cheerful"), QStringLiteral("content")}}};
    });
    dialog->Load();
    dialog->ShowWord(QStringLiteral("happy"));
    return *dialog;
}

// How the user comes back to the program's window.
enum class Back {
    WindowManager,  // the window manager activates it, as a task bar asks
    TitleBar,       // a click on its title bar
    AltTab,         // the window manager's Alt+Tab
};

inline const char* nameOf(Back back)
{
    switch (back) {
    case Back::WindowManager: return "through the window manager";
    case Back::TitleBar: return "with a click on the title bar";
    case Back::AltTab: return "with Alt+Tab";
    }
    return "";
}

// The one-line box of a control: the box itself, or an editable list box's.
inline QLineEdit* lineOf(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) return combo->lineEdit();
    return nullptr;
}

inline void setTextOf(QWidget* control, const QString& text)
{
    if (QLineEdit* line = lineOf(control))
        line->setText(text);
    else if (auto* rich = qobject_cast<ui::RichTextBox*>(control))
        rich->SetText(text);
    else if (auto* edit = qobject_cast<QTextEdit*>(control))
        edit->setPlainText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
}

// Where the user is: the control with the focus, its text, and the caret
// (the selection runs from the anchor to the position); -1 in a control
// without text.
struct Place {
    QWidget* control = nullptr;
    QString text;
    int anchor = -1;
    int position = -1;
    bool operator==(const Place&) const = default;
};

inline void PrintTo(const Place& place, std::ostream* out)
{
    *out << (place.control ? place.control->objectName().toStdString() : std::string("nothing")) << " \""
         << place.text.toStdString() << "\" " << place.anchor << ".." << place.position;
}

inline Place placeOf(QWidget* control)
{
    Place place;
    place.control = control;
    if (QLineEdit* line = lineOf(place.control)) {
        place.text = line->text();
        const int start = line->selectionStart();
        const int end = line->selectionEnd();
        // The caret stands at the end of the selection it was moved to.
        place.position = line->cursorPosition();
        place.anchor = start < 0 ? place.position : (place.position == start ? end : start);
    } else if (auto* edit = qobject_cast<QTextEdit*>(place.control)) {
        place.text = edit->toPlainText();
        place.anchor = edit->textCursor().anchor();
        place.position = edit->textCursor().position();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(place.control)) {
        place.text = plain->toPlainText();
        place.anchor = plain->textCursor().anchor();
        place.position = plain->textCursor().position();
    }
    return place;
}

inline Place placeNow() { return placeOf(QApplication::focusWidget()); }

// `text` with what lies between the anchor and the position of `place`
// replaced by `typed`, and where the caret is then.
inline Place typedAt(const Place& place, const QString& typed)
{
    const int from = std::min(place.anchor, place.position);
    const int to = std::max(place.anchor, place.position);
    Place after = place;
    after.text = place.text.left(from) + typed + place.text.mid(to);
    after.anchor = after.position = from + static_cast<int>(typed.size());
    return after;
}

// Whether the focus is on `control` (or on what it is made of).
inline bool focusIn(const QWidget* control)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && control && (focus == control || control->isAncestorOf(focus));
}

class LeavingForAnotherProgram : public FreshAccount {
protected:
    void SetUp() override
    {
        FreshAccount::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(other_.Window(), 0u) << "the other program's window did not come";
        // The other program took the focus as it came.
        main->activateWindow();
        ASSERT_TRUE(waitFor([&] { return main->isActiveWindow(); }, 10000));
    }

    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        FreshAccount::TearDown();
    }

    // Shows `form` modally or modeless and does `inTheWindow` in it while
    // it is shown; whether it did.
    bool whileShown(ui::Form& form, bool modal, const std::function<void(ui::Form&)>& inTheWindow)
    {
        bool ran = false;
        const auto run = [&](ui::Form& window) {
            ran = true;
            inTheWindow(window);
        };
        if (modal) {
            hook.modalScripts[form.Name()] = run;
            form.Show(ui::vbModal);
        } else {
            form.Show();
            run(form);
        }
        return ran;
    }

    // The user is in today's entry of the main window, its last word
    // selected.
    void inTheDay()
    {
        openToday();
        main->txtDiary->SetText(QStringLiteral("Dear diary, rain today"));
        QPoint at = main->txtDiary->mapToGlobal(main->txtDiary->rect().center());
        // The pointer moves there (a move to where it is waits for a move
        // that never comes).
        if (QCursor::pos() == at) at += QPoint(2, 2);
        ASSERT_TRUE(userinput::clickAt(at));
        ASSERT_TRUE(waitFor([&] { return focusIn(main->txtDiary); })) << "the click did not reach the day";
        ASSERT_TRUE(userinput::press({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+shift+Left")}));
        ASSERT_TRUE(waitFor([] { return placeNow().anchor != placeNow().position; })) << "nothing selected";
    }

    // The user turns to the other program; the program notices it has no
    // active window any more.
    void leave()
    {
        ASSERT_TRUE(userinput::xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(other_.Window())}));
        ASSERT_TRUE(waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationInactive; }, 10000))
            << "the program did not notice the other one became active";
    }

    static void comeBack(QWidget& window, Back back)
    {
        switch (back) {
        case Back::WindowManager:
            ASSERT_TRUE(userinput::xdotool(
                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())}));
            break;
        case Back::TitleBar: {
            const QRect frame = window.frameGeometry();
            const int titleBar = window.geometry().top() - frame.top();
            ASSERT_GT(titleBar, 4) << "the window has no title bar";
            ASSERT_TRUE(userinput::clickAt(QPoint(frame.center().x(), frame.top() + titleBar / 2)));
            break;
        }
        case Back::AltTab: ASSERT_TRUE(userinput::press({QStringLiteral("alt+Tab")})); break;
        }
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000)) << "the window did not come back";
        // Whatever the window does as it comes back, it has done.
        QTest::qWait(300);
    }

    OtherProgram other_;
};

