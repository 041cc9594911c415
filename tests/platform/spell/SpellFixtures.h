#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A private Spell folder holding copies of the tiny test dictionaries:
// en_TEST (UTF-8) and fr_TEST (ISO8859-1), and the th_TEST thesaurus.
class SpellFolder {
public:
    SpellFolder()
    {
        const QDir fixtures(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/spell"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            QFile::copy(fixtures.filePath(name), dir_.filePath(name));
    }

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private:
    QTemporaryDir dir_;
};
