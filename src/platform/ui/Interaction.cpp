#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

InteractionHook* gInstalled = nullptr;

std::vector<int> buttonsOf(int style)
{
    switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

int defaultAnswer(int style)
{
    const std::vector<int> buttons = buttonsOf(style);
    const size_t index = static_cast<size_t>((style & 0x300) >> 8);
    return buttons[index < buttons.size() ? index : 0];
}

int DesktopHook::msgBox(const QString& prompt, int style, const QString& title)
{
    QMessageBox box(iconOf(style), title, prompt, QMessageBox::NoButton, QApplication::activeWindow());
    const std::vector<int> buttons = buttonsOf(style);
    for (int b : buttons) box.addButton(standardButton(b));
    box.setDefaultButton(standardButton(defaultAnswer(style)));
    if (buttons.size() == 1) box.setEscapeButton(standardButton(buttons[0]));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int b : buttons)
        if (clicked == box.button(standardButton(b))) return b;
    return buttons.size() == 1 ? buttons[0] : (std::find(buttons.begin(), buttons.end(), int(vbCancel)) != buttons.end() ? vbCancel : defaultAnswer(style));
}

bool DesktopHook::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool DesktopHook::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool RecordingHook::openUrl(const QUrl& url)
{
    openedUrls.push_back(url);
    return launchesSucceed;
}

bool RecordingHook::startProgram(const QString& program, const QStringList& arguments)
{
    started.push_back({program, arguments});
    return launchesSucceed;
}

int RecordingHook::msgBox(const QString& prompt, int style, const QString& title)
{
    messages.push_back({prompt, style, title});
    if (answers.empty()) return defaultAnswer(style);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

InteractionHook& hook()
{
    static DesktopHook desktop;
    return gInstalled ? *gInstalled : desktop;
}

void setHook(InteractionHook* installed) { gInstalled = installed; }

int MsgBox(const QString& prompt, int style, const QString& title)
{
    const QString shown = title.isEmpty() ? QCoreApplication::applicationName() : title;
    return hook().msgBox(prompt, style, shown);
}

} // namespace ui
