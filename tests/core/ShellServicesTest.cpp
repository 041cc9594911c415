/*
 * Runs the services that touch the desktop (status bar, help pages, file and colour dialogs, web
 * shortcuts, the starting of links and programs) and checks what they asked of it. A test first
 * puts dialog answers into hook_, then calls the service, then reads back the requests, opened
 * addresses, started programs and messages that hook_ has gathered. Remembered folders and
 * switches live in the global gUserOptions, so a call can change where the next dialog starts.
 * Files are made and read below the program folder of the fixture, and silent failures are looked
 * up in its error.log.
 */
#include "core/Globals.h"
#include "core/clsCDLG.h"
#include "core/clsErrors.h"
#include "core/clsInternet.h"
#include "core/clsProgramInfo.h"
#include "core/clsStatus.h"
#include "core/clsUserOptions.h"
#include "core/modConstants.h"
#include "core/modHelp.h"
#include "platform/ui/StatusBar.h"
#include "support/BytesFromElsewhere.h"
#include "support/LockedHeldFile.h"
#include "support/ServicesFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <sys/stat.h>

namespace {

class ShellServicesTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        // Its failures are read from the error log.
        makeAnInstallation();
    }
};

} // namespace

TEST_F(ShellServicesTest, StatusMessagesOnlyWhenTheOptionIsOn)
{
    // The panel starts with a text of its own, so that a message held back by the switch can be
    // told from one that emptied the panel.
    ui::StatusBar bar;
    bar.AddPanel(QStringLiteral("Ready"));
    clsStatus status;
    status.AttachStatusBar(&bar);
    status.DisplaySBMessage(QStringLiteral("Saves the entry"));
    EXPECT_EQ(bar.PanelText(1), "Ready");
    // The switch is read at each message: the same clsStatus object, still attached to the same
    // bar, shows the text it held back one call earlier. Clearing then leaves the panel empty and
    // does not bring "Ready" back.
    gUserOptions->ShowIconDescriptionsSB(true);
    status.DisplaySBMessage(QStringLiteral("Saves the entry"));
    EXPECT_EQ(bar.PanelText(1), "Saves the entry");
    status.ClearSBMessage();
    EXPECT_EQ(bar.PanelText(1), "");
}

TEST_F(ShellServicesTest, PathEndingAndHelpPages)
{
    // The separator is added only where it is lacking. An empty path becomes "/", the root, so a
    // caller that means "no folder" has to test for that before the call.
    EXPECT_EQ(modConstants::AddBackslash(QStringLiteral("/data")), "/data/");
    EXPECT_EQ(modConstants::AddBackslash(QStringLiteral("/data/")), "/data/");
    EXPECT_EQ(modConstants::AddBackslash(QString()), "/");

    writeFile(QStringLiteral("help/index.html"), "<html></html>");
    writeFile(QStringLiteral("help/130.html"), "<html></html>");
    modHelp::SetHelpFile(path(QStringLiteral("help")));
    // Page 130 has a file and is opened. There is no 999.html, so that number falls back to
    // index.html, which gives two opened addresses in the order of the calls.
    modHelp::ShowHelpContext(130);
    modHelp::ShowHelpContext(999);
    ASSERT_EQ(hook_.openedUrls.size(), 2u);
    EXPECT_EQ(hook_.openedUrls[0].toLocalFile(), path(QStringLiteral("help/130.html")));
    EXPECT_EQ(hook_.openedUrls[1].toLocalFile(), path(QStringLiteral("help/index.html")));
    // With neither the page nor an index to fall back on, the call does nothing: the count stays
    // at 2 and no message is shown.
    modHelp::SetHelpFile(path(QStringLiteral("nohelp")));
    modHelp::ShowHelpContext(130);
    EXPECT_EQ(hook_.openedUrls.size(), 2u);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ShellServicesTest, FileTypesFollowTheChosenEnding)
{
    struct Case {
        const char* name;
        long asked;
        long type;
    };
    // A known ending decides the type, without regard to case, and overrides the type asked for:
    // "a.Txt" asked as 2 gives 1. An unknown ending, or none, gives 1 and not the asked type, as
    // "a.xyz" and "ab" show with 2. Both html endings share type 5.
    const Case cases[] = {{"a.Txt", 2, 1}, {"a.rtf", 1, 2}, {"a.doc", 1, 4},  {"a.html", 1, 5}, {"a.htm", 1, 5},
                          {"a.mdb", 1, 8}, {"a.csv", 1, 9}, {"a.qlt", 1, 10}, {"a.pst", 7, 7},  {"a.xyz", 2, 1},
                          {"ab", 2, 1}};
    for (const Case& c : cases) EXPECT_EQ(clsCDLG::FileTypeOf(QString::fromLatin1(c.name), c.asked), c.type) << c.name;
    // The template line is the last of the filter and is there only when type 10 is asked for. The
    // eighth filter line in the next test exists for that reason only together with an asked type
    // of 10.
    EXPECT_TRUE(clsCDLG::SaveFilter(10).endsWith(QStringLiteral("|Quillory Template (*.qlt)|*.qlt")));
    EXPECT_FALSE(clsCDLG::SaveFilter(2).contains(QStringLiteral("qlt")));
}

TEST_F(ShellServicesTest, SaveAsGivesANameWithoutEndingTheChosenTypesEnding)
{
    struct Case {
        const char* typed;
        int filterIndex;
        long asked;
        const char* saved;
        long type;
    };
    const Case cases[] = {
        {"/out/day", 3, 0, "/out/day.rtf", 2},         {"/out/day", 2, 0, "/out/day.txt", 1},
        {"/out/day", 4, 0, "/out/day.htm", 5},         {"/out/day", 6, 0, "/out/day.doc", 4},
        {"/out/day", 7, 0, "/out/day.csv", 9},         {"/out/day", 8, 10, "/out/day.qlt", 10},
        {"/out/day", 1, 0, "/out/day", 1},             {"/out/day.txt", 3, 0, "/out/day.txt", 1},
        {"/out/my.notes/day", 3, 0, "/out/my.notes/day.rtf", 2}, {"/out/Day.RTF", 2, 0, "/out/Day.RTF", 2},
    };
    for (const Case& c : cases) {
        // Each case sets one answer and uses a new dialog object, so that FileType() cannot be
        // left over from the case before.
        hook_.fileAnswers = {ui::FileDialogAnswer{QString::fromLatin1(c.typed), c.filterIndex}};
        clsCDLG dialog;
        EXPECT_EQ(dialog.ShowSaveAs(c.asked), QString::fromLatin1(c.saved)) << c.typed << " " << c.filterIndex;
        EXPECT_EQ(dialog.FileType(), c.type) << c.typed << " " << c.filterIndex;
    }
}

TEST_F(ShellServicesTest, DialogsRememberTheLastFolders)
{
    // The closing slash belongs to the expected value: folders are remembered with it, and the
    // comparisons below are exact.
    const QString out = path(QStringLiteral("out")) + QLatin1Char('/');
    const QString pics = path(QStringLiteral("pics")) + QLatin1Char('/');
    // The folder has to exist, as a remembered folder that is gone is not used as the starting
    // folder.
    QDir().mkpath(out);
    QDir().mkpath(pics);
    // The answers are used up in the order of the calls below: a save, a cancelled save, a
    // cancelled open, a picture. std::nullopt stands for Cancel, so a dialog call added between
    // them would shift every later answer.
    hook_.fileAnswers = {ui::FileDialogAnswer{out + QStringLiteral("day.rtf"), 3}, std::nullopt, std::nullopt,
                         ui::FileDialogAnswer{pics + QStringLiteral("sun.jpg"), 3}};
    clsCDLG dialog;
    EXPECT_EQ(dialog.ShowSaveAs(1), out + QStringLiteral("day.rtf"));
    EXPECT_EQ(dialog.FileType(), 2);
    EXPECT_EQ(gUserOptions->LastPathSave(), out);
    EXPECT_EQ(dialog.ShowSaveAs(1), "");  // cancelled
    ASSERT_EQ(hook_.fileRequests.size(), 2u);
    // The second save starts where the first one ended, although the same call was then cancelled.
    EXPECT_EQ(hook_.fileRequests[1].initDir, out);
    EXPECT_EQ(hook_.fileRequests[1].flags, 4);

    const QString before = path(QStringLiteral("before")) + QLatin1Char('/');
    QDir().mkpath(before);
    // Opening has a remembered folder of its own, apart from that for saving. It is set by hand
    // here, so that the cancelled open can be seen to start in it and to leave it unchanged.
    gUserOptions->LastPathOpen(before);
    EXPECT_EQ(dialog.ShowFileOpen(), "");
    EXPECT_EQ(gUserOptions->LastPathOpen(), before);
    EXPECT_EQ(hook_.fileRequests[2].initDir, before);
    EXPECT_EQ(hook_.fileRequests[2].filterIndex, 3);
    EXPECT_EQ(dialog.ShowPictureOpen(), pics + QStringLiteral("sun.jpg"));
    // The picture chooser shares the remembered folder with ShowFileOpen: after this choice
    // "before" is replaced by "pics" for both.
    EXPECT_EQ(gUserOptions->LastPathOpen(), pics);
    EXPECT_EQ(hook_.fileRequests[3].flags, 0);
    EXPECT_EQ(hook_.fileRequests[3].filter, clsCDLG::PictureFilter());

    // A cancelled colour choice gives -1 and not 0, because 0 is black and so a colour the user
    // can choose.
    hook_.colorAnswers = {255, std::nullopt};
    EXPECT_EQ(dialog.ShowColor(), 255);
    EXPECT_EQ(dialog.ShowColor(), -1);
}

// A remembered folder that is gone (or none at all) does not send the user
// to the root of the disk: the dialogs start in the home folder, a picture
// chooser in the pictures folder. The picture chooser offers all the picture
// types at once first.
TEST_F(ShellServicesTest, DialogsStartInTheUsersFoldersWhenTheLastIsGone)
{
    const QString home = path(QStringLiteral("home"));
    QDir().mkpath(home);
    // Qt takes the home folder from HOME. With XDG_CONFIG_HOME unset it looks for the user's
    // folder settings below that home, where there are none, and so takes Pictures in the home as
    // the pictures folder.
    qputenv("HOME", home.toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    const struct {
        const char* remembered;
        bool picturesFolder;
        const char* start;
    } cases[] = {{"", false, "home"}, {"/no/such/folder/", false, "home"},
                 {"/no/such/folder/", true, "home/Pictures"}};
    // The order of the cases matters. The Pictures folder made for the third case stays on the
    // disk, so a case that expects the picture chooser to fall back to the home folder has to come
    // before it.
    for (const auto& c : cases) {
        if (c.picturesFolder) QDir().mkpath(home + QStringLiteral("/Pictures"));
        gUserOptions->LastPathOpen(QString::fromLatin1(c.remembered));
        gUserOptions->LastPathSave(QString::fromLatin1(c.remembered));
        // The requests are emptied for each case, so that indices 0, 1 and 2 are the save, open
        // and picture dialogs of this case. No answers are set, as only the starting folders
        // matter.
        hook_.fileRequests.clear();
        clsCDLG dialog;
        dialog.ShowSaveAs(0);
        dialog.ShowFileOpen();
        dialog.ShowPictureOpen();
        ASSERT_EQ(hook_.fileRequests.size(), 3u);
        EXPECT_EQ(hook_.fileRequests[0].initDir, home) << c.remembered;
        EXPECT_EQ(hook_.fileRequests[1].initDir, home) << c.remembered;
        EXPECT_EQ(hook_.fileRequests[2].initDir, path(QString::fromLatin1(c.start))) << c.remembered;
        EXPECT_EQ(hook_.fileRequests[2].filterIndex, 1);
    }
    EXPECT_EQ(ui::dialogFilters(clsCDLG::PictureFilter()).value(0),
              QStringLiteral("Pictures (*.bmp *.gif *.jpg *.jpeg *.png)"));
}

TEST_F(ShellServicesTest, InternetShortcutsAreWrittenInsideTheWebFolder)
{
    clsInternet internet;
    const QString file = internet.MakeInternetShortcut(QStringLiteral("https://example.org/"), QStringLiteral("News"));
    EXPECT_EQ(file, folder_ + "/Web/News.URL");
    EXPECT_EQ(readFile(QStringLiteral("Web/News.URL")), "[InternetShortcut]\r\nURL=https://example.org/\r\n");
    // The same title writes to the same file: the second address replaces the first, and no
    // numbered second file or appended entry comes of it.
    internet.MakeInternetShortcut(QStringLiteral("https://example.org/2"), QStringLiteral("News"));
    EXPECT_EQ(readFile(QStringLiteral("Web/News.URL")), "[InternetShortcut]\r\nURL=https://example.org/2\r\n");

    // A title cannot lead the file out of the folder.
    EXPECT_EQ(internet.MakeInternetShortcut(QStringLiteral("x"), QStringLiteral("../../evil")),
              folder_ + "/Web/evil.URL");
    // A title that leaves no file name is refused with the reason, for the
    // caller to tell; the writer itself neither logs nor shows it.
    try {
        // The call has to throw. If it returns, the next line records a failure, since a missing
        // exception would otherwise pass unnoticed.
        internet.MakeInternetShortcut(QStringLiteral("x"), QStringLiteral(".."));
        ADD_FAILURE() << "no error for a title without a file name";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), 52);
        EXPECT_EQ(e.description(), QStringLiteral("Bad file name or number: '..'"));
    }
    EXPECT_EQ(readFile(QStringLiteral("error.log")), QString());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ShellServicesTest, AShortcutNamedByALinkToTheDatabaseLeavesTheDatabaseAlone)
{
    // A link put where the shortcut goes, to a file held as the engine holds
    // the database.
    const QByteArray bytes("the database's own bytes");
    const QString held = folder_ + QStringLiteral("/quilry.dat");
    const LockedHeldFile file(held, bytes);
    ASSERT_TRUE(file.held());
    ASSERT_TRUE(QDir().mkpath(folder_ + QStringLiteral("/Web")));
    const QString shortcut = folder_ + QStringLiteral("/Web/News.URL");
    // With false the second name is a symbolic link, which the last check of the test reads back
    // through symLinkTarget.
    ASSERT_TRUE(file.alsoNamed(shortcut, false));
    // The inode is noted beforehand, because equal bytes alone would not show whether the file had
    // been replaced by a new one of the same content.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(held).constData(), &before), 0);

    clsInternet internet;
    try {
        internet.MakeInternetShortcut(QStringLiteral("https://example.org/"), QStringLiteral("News"));
        ADD_FAILURE() << "a shortcut was written through the link";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), 75);
        // The message names the shortcut that was asked for, which is the path the caller knows,
        // and not only the file behind the link.
        EXPECT_TRUE(e.description().contains(shortcut)) << e.description().toStdString();
    }
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(held).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(bytesReadElsewhere(held), bytes);
    EXPECT_EQ(QFileInfo(shortcut).symLinkTarget(), held);
}

TEST_F(ShellServicesTest, LaunchOpensLinksFilesAndSiblingPrograms)
{
    writeFile(QStringLiteral("backup"), "#!/bin/sh\n");
    // A sibling program is started, not opened as a document, so the file gets the right to be
    // executed.
    QFile::setPermissions(path(QStringLiteral("backup")), QFile::ReadOwner | QFile::ExeOwner);
    writeFile(QStringLiteral("notes.txt"), "x");

    clsInternet internet;
    internet.LaunchInternet(QStringLiteral("https://example.org/"), QString());
    internet.LaunchInternet(QStringLiteral("mailto:me@example.org"), QString());
    // The ending .exe is dropped and the rest is looked up in the program folder: "backup.exe"
    // starts the file "backup" there, with the second argument passed on as its one parameter.
    internet.LaunchInternet(QStringLiteral("backup.exe"), QStringLiteral("AUTO"));
    internet.LaunchInternet(path(QStringLiteral("notes.txt")), QString());
    // The three are the web address, the mail address and the text file given by its full path;
    // only "backup" counts as a started program.
    EXPECT_EQ(hook_.openedUrls.size(), 3u);
    ASSERT_EQ(hook_.started.size(), 1u);
    EXPECT_EQ(hook_.started[0].program, path(QStringLiteral("backup")));
    EXPECT_EQ(hook_.started[0].arguments, QStringList{QStringLiteral("AUTO")});
    EXPECT_TRUE(hook_.messages.empty());

    // A script address, a file address and a path that climbs out of the folder are turned down.
    // The user gets a message, and the text of the address goes to the clipboard. Messages pile up
    // over the passes, so back() is the newest, and the clipboard text ties the result to this
    // pass.
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "../backup"}) {
        internet.LaunchInternet(QString::fromLatin1(refused), QString());
        ASSERT_FALSE(hook_.messages.empty());
        EXPECT_EQ(hook_.messages.back().title, "Internet Error");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(refused));
    }
    // The counts are those from before the loop: none of the refused addresses was opened or
    // started.
    EXPECT_EQ(hook_.openedUrls.size(), 3u);
    EXPECT_EQ(hook_.started.size(), 1u);
}

TEST_F(ShellServicesTest, AMissingSiblingProgramIsNamedAndTheClipboardKept)
{
    // A refused address is put on the clipboard, but a missing program has to leave it alone. A
    // known text is set first, so that any overwriting shows at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    clsInternet internet;
    // The message names the program without .exe and in quotes. A bare "backup" is taken for a
    // sibling program as well, not for an address.
    const struct {
        const char* location;
        const char* named;
    } cases[] = {{"compact.exe", "\"compact\""}, {"update.exe", "\"update\""}, {"hoardenc_us.exe", "\"hoardenc_us\""},
                 {"backup", "\"backup\""}};
    for (const auto& c : cases) {
        hook_.messages.clear();
        internet.LaunchInternet(QString::fromLatin1(c.location), QString());
        ASSERT_EQ(hook_.messages.size(), 1u) << c.location;
        EXPECT_EQ(hook_.messages[0].title, clsProgramInfo::ProgramName()) << c.location;
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QString::fromLatin1(c.named))) << c.location;
        EXPECT_TRUE(hook_.messages[0].prompt.contains(folder_)) << c.location;
        EXPECT_FALSE(hook_.messages[0].prompt.contains(QStringLiteral("browser"))) << c.location;
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
    EXPECT_TRUE(hook_.started.empty());

    // A start nobody asked for at that moment is only logged.
    hook_.messages.clear();
    // SiblingFailure::Log sends the failure to error.log instead of a message box; the caller
    // learns of it from the false result.
    EXPECT_FALSE(internet.StartSibling(QStringLiteral("backup.exe"), QStringLiteral("AUTO"),
                                       clsInternet::SiblingFailure::Log));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("\"backup\"")));
}
