// The account's AutoCorrect list reaches auto.dat only when the program
// ends. A pair the user added in Tools > Options > Edit AutoCorrect that
// cannot be written then (auto.dat is unchangeable) is not lost: it goes to
// a recovery file, the user is told why and where when somebody is there,
// and the next log-in names the file. A list the user left as it was read
// leaves nothing aside.
#include "editor/clsAutoCorrect.h"
#include "editor/frmAutoCorrect.h"
#include "periphery/frmOptions.h"
#include "support/EndWindowsFixture.h"
#include "support/Unchangeable.h"

#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("AutoCorrect");
const QString kSubject = QStringLiteral("Your changes to the AutoCorrect list");

struct Case {
    const char* name;
    // The user adds a pair in the AutoCorrect editor before the end.
    bool changed;
    // The desktop ends the program (nobody answers); else File > Exit.
    bool desktopEnds;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"ExitAfterAChange", true, false},
    {"DesktopEndAfterAChange", true, true},
    {"ExitWithoutAChange", false, false},
    {"DesktopEndWithoutAChange", false, true},
};

class AutoCorrectAtExit : public EndWindows, public testing::WithParamInterface<Case> {
protected:
    QString listFile() const { return gUserOptions->ToolbarPath() + QStringLiteral("auto.dat"); }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    // Tools > Options, its Editor tab, Edit AutoCorrect:
    // the pair typed and added, then OK; the options are left with Cancel.
    void addPairInTheEditor(const QString& typed, const QString& replacement)
    {
        hook.modalScripts[QStringLiteral("frmAutoCorrect")] = [&](ui::Form& form) {
            auto& editor = static_cast<frmAutoCorrect&>(form);
            activateDialog(form);
            for (int i : {0, 1}) {
                QTest::mouseClick(editor.txtNewAutoCorrect[i], Qt::LeftButton);
                QTest::keyClicks(editor.txtNewAutoCorrect[i], i == 0 ? typed : replacement);
            }
            QTest::mouseClick(editor.cmdAddAutoCorrect, Qt::LeftButton);
            QTest::mouseClick(editor.cmdAction[0], Qt::LeftButton);
        };
        hook.modalScripts[QStringLiteral("frmOptions")] = [&](ui::Form& form) {
            auto& options = static_cast<frmOptions&>(form);
            activateDialog(form);
            QTabBar* tabs = options.tbsOptions->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            ASSERT_TRUE(options.cmdEditAction[1]->isVisible()) << tabs->tabText(1).toStdString();
            QTest::mouseClick(options.cmdEditAction[1], Qt::LeftButton);
            QTest::mouseClick(options.cmdCancel, Qt::LeftButton);
        };
        EXPECT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuOptions")));
        ASSERT_FALSE(hook.modalForms.empty());
        EXPECT_EQ(hook.modalForms.back(), QStringLiteral("frmAutoCorrect"));
    }

    // The boxes titled as the AutoCorrect list's own.
    std::vector<QString> autoCorrectBoxes() const
    {
        std::vector<QString> boxes;
        for (const auto& m : hook.messages)
            if (m.title == kTitle) boxes.push_back(m.prompt);
        return boxes;
    }
};

TEST_P(AutoCorrectAtExit, AChangeThatCannotBeWrittenIsKeptAsideAndTold)
{
    const Case& c = GetParam();
    const long user = account();
    ASSERT_TRUE(QFileInfo::exists(listFile())) << "a new account gets the shipped list";
    const QString file = listFile();
    const QByteArray before = bytesOf(file);
    if (c.changed) {
        addPairInTheEditor(QStringLiteral("qiuck"), QStringLiteral("quick"));
        if (HasFatalFailure()) return;
        ASSERT_EQ(gAutoCorrect->CheckThisWord(QStringLiteral("qiuck")), QStringLiteral("quick"));
    }
    std::optional<Unchangeable> fixed(std::in_place, file);
    ASSERT_TRUE(fixed->marked());

    hook.messages.clear();
    if (c.desktopEnds) {
        main->EndForDesktop();
        finishTheEnd();
    } else {
        exitThroughTheFileMenu();
    }
    if (HasFatalFailure()) return;
    ASSERT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the exit went on";
    fixed.reset();
    EXPECT_EQ(bytesOf(file), before) << "auto.dat is as it was";
    const std::vector<QString> boxes = autoCorrectBoxes();

    if (!c.changed) {
        // Nothing the user did is lost: nothing is kept, nothing told.
        EXPECT_TRUE(boxes.empty()) << lastMessages().toStdString();
        EXPECT_TRUE(recoveryFiles().isEmpty()) << recovered().toStdString();
        EXPECT_FALSE(QFileInfo::exists(noticeFile(user)));
        return;
    }

    // Every pair of the list in one recovery file, headed AutoCorrect, only
    // the user's to read.
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(modeOf(files.front()), 0600);
    const QString aside = recovered();
    const QStringList lines =
        aside.split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}]+")), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("AutoCorrect"));
    EXPECT_EQ(lines.back(), QStringLiteral("qiuck -> quick"));
    for (const char* pair : {"teh -> the", "recieve -> receive"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(pair))) << pair << " in " << aside.toStdString();
    EXPECT_FALSE(aside.contains(QStringLiteral("//"))) << "comments are no pairs";

    // Told at once when somebody is there; the notice is kept either way.
    ASSERT_TRUE(QFileInfo::exists(noticeFile(user)));
    const QString native = QDir::toNativeSeparators(files.front());
    if (c.desktopEnds) {
        EXPECT_TRUE(boxes.empty()) << "nobody is there: " << lastMessages().toStdString();
    } else {
        ASSERT_EQ(boxes.size(), 1u) << lastMessages().toStdString();
        EXPECT_TRUE(boxes.front().contains(native)) << boxes.front().toStdString();
    }

    // The next log-in names the file, and why the pairs were not saved, as
    // the box said it.
    gDBC.reset();
    hook.messages.clear();
    logIn();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    const QString notice = hook.messages.front().prompt;
    EXPECT_EQ(notice.count(native), 1) << notice.toStdString();
    const QString reason = endwindows::failedSaveReason(notice, kSubject);
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Path/File access error: ")) && reason.size() > 24)
        << notice.toStdString();
    if (!c.desktopEnds) expectTheFailedSaveTold(notice, kSubject, boxes.front());
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user))) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Ends, AutoCorrectAtExit, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
