#pragma once

#include "platform/ui/Interaction.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// A test of its own program folder (QUILLORY_HOME) in a temporary directory,
// and a recording interaction hook for what would reach the user.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lays the folder out as the first start does.
    void layOut();
    QString path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }
    QString readFile(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

    QTemporaryDir temp_;
    QString folder_;
    ui::RecordingHook hook_;
};

// The same, under the usual file-creation mask of a desktop session (022),
// which lets everybody read new files.
class DesktopMaskFolderTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        maskBefore_ = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(maskBefore_);
        ProgramFolderTest::TearDown();
    }

private:
    mode_t maskBefore_ = 022;
};
