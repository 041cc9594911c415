#pragma once

#include "exchange/clsIO.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Stands a shell script in for the Word converter: it goes first on the
// search path until the object goes, which also restores the converter's
// time limit.
class FakeWordConverter {
public:
    FakeWordConverter() = default;
    ~FakeWordConverter()
    {
        qputenv("PATH", savedPath_);
        clsIO::SetConverterTimeLimit(savedLimit_);
    }
    FakeWordConverter(const FakeWordConverter&) = delete;
    FakeWordConverter& operator=(const FakeWordConverter&) = delete;

    // Writes the script into `folder` (made when missing) as "antiword".
    void install(const QString& folder, const QByteArray& script)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile program(folder + QStringLiteral("/antiword"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n" + script);
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", folder.toLocal8Bit() + ':' + savedPath_);
    }

private:
    QByteArray savedPath_ = qgetenv("PATH");
    int savedLimit_ = clsIO::ConverterTimeLimit();
};
