/*
 * Points the program at a temporary home through the environment and routes its interactions to a
 * recording hook; the file helpers then work under that home.
 */
#include "support/TestProgramFolder.h"

#include "core/ProgramFolder.h"
#include "platform/os/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(temp_.isValid());
    // Only named here, not created; writeFile makes missing folders itself.
    folder_ = temp_.path() + QStringLiteral("/home");
    qputenv("QUILLORY_HOME", folder_.toUtf8());
    // Scratch files the program makes (the welcome page) go with the test's folder.
    qputenv("TMPDIR", temp_.path().toUtf8());
    ui::setHook(&hook_);
}

void ProgramFolderTest::TearDown()
{
    // The hook is a member, so its pointer must not outlive the fixture.
    ui::setHook(nullptr);
    os::Clock::reset();
}

void ProgramFolderTest::layOut()
{
    QString failure;
    ASSERT_TRUE(layOutProgramFolder(folder_, &failure)) << failure.toStdString();
}

QString ProgramFolderTest::readFile(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // Latin-1 keeps each byte as one character.
    return QString::fromLatin1(file.readAll());
}

void ProgramFolderTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
