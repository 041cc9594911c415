#pragma once

#include "platform/ui/Interaction.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
