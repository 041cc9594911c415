// A tip shows a name as written: markup in it is no markup, and a picture
// it names is not read (the database's own file among them).
#include "platform/os/HeldFiles.h"
#include "platform/ui/PlainTip.h"
#include "platform/ui/StatusBar.h"
#include "support/ProcessLocks.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The text a tip shows for `tip`, as the toolkit tells markup from text.
QString shownText(const QString& tip)
{
    QTextDocument shown;
    if (Qt::mightBeRichText(tip)) shown.setHtml(tip);
    else shown.setPlainText(tip);
    return shown.toPlainText();
}

TEST(PlainTip, ShowsEveryTextAsWritten)
{
    for (const QString& text :
         {QStringLiteral("Journal"), QStringLiteral("<b>Journal</b> Дневник"), QStringLiteral("a < b && c > d"),
          QStringLiteral("<img src=\"x.png\"> 日記"), QStringLiteral("Navigate to...<i>www</i>"),
          QStringLiteral("&amp; &lt;"), QStringLiteral("two  spaces 👩‍💻")})
        EXPECT_EQ(shownText(ui::plainTip(text)), text) << text.toStdString();
}

TEST(PlainTip, ATipNamingTheDatabasesFileAsAPictureLeavesTheLocksOnIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString held = dir.filePath(QStringLiteral("diary.dat"));
    QFile file(held);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x01'));
    file.close();
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
    os::HeldFiles::add(held);

    // A panel's tip names a diary whose name looks like a picture.
    ui::StatusBar bar;
    bar.AddPanel();
    bar.SetPanelToolTip(1, QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(held).toString()));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    auto* panel = bar.findChild<QLabel*>();
    ASSERT_NE(panel, nullptr);
    QToolTip::showText(panel->mapToGlobal(QPoint(2, 2)), panel->toolTip(), panel);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    EXPECT_EQ(locksHeldOn(QCoreApplication::applicationPid(), held), 1) << "showing the tip read the file";
    QToolTip::hideText();
    os::HeldFiles::remove(held);
    ::close(fd);
}

} // namespace
