// Writes the fuzz seeds of the old-file reader: the old databases the import
// tests write with our Jet writer, in both file formats.
//   old_file_seeds <folder>
#include "../importtool/OldFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// Writes three files for each of the two formats, six in all, with the format in the name, for
// example ledg97-jet3.97. The folder is the one argument; any other count ends with code 2 before
// a file is written.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: old_file_seeds <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    using oldfiles::Row;
    for (const mdb::JetVersion version : {mdb::JetVersion::Jet3, mdb::JetVersion::Jet4}) {
        const QString suffix = version == mdb::JetVersion::Jet3 ? QStringLiteral("jet3") : QStringLiteral("jet4");
        // Built anew in each round, so the rows of one format are not carried over into the next.
        oldfiles::Ledg97 ledg97;
        ledg97.options.version = version;
        ledg97.addUser(1, QStringLiteral("Olga"));
        ledg97.addUser(2, QStringLiteral("Petr"));
        ledg97.goals << Row{QStringLiteral("Olga"), QStringLiteral("Read"), QStringLiteral("Books"), 1,
                            QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QDateTime(QDate(2000, 1, 1), QTime(0, 0))};
        ledg97.hoardbox << Row{QStringLiteral("Petr"), QStringLiteral("Bank"), QStringLiteral("1234")};
        // A diary day long enough to need long-value pages.
        ledg97.diaries[QStringLiteral("Petr")] << Row{QDateTime(QDate(2001, 5, 7), QTime(0, 0)),
                                                     QStringLiteral("{\\rtf1 ") + QString(6000, QLatin1Char('x')) +
                                                         QLatin1Char('}'),
                                                     QStringLiteral("avg"), QStringLiteral("kw")};
        ledg97.write(folder.filePath(QStringLiteral("ledg97-%1.97").arg(suffix)));
        // Set only after the first write, so the same rows are written twice, once with the flag
        // at its default and once with it on.
        ledg97.diariesFirst = true;
        ledg97.write(folder.filePath(QStringLiteral("ledg97-diaries-first-%1.97").arg(suffix)));

        oldfiles::UserTableFile users;
        users.options.version = version;
        // Differs with the format, so the seeds cover both settings without a further pair of
        // files: text in Jet 3, the other form in Jet 4.
        users.passbackAsText = version == mdb::JetVersion::Jet3;
        users.addUser(1, QStringLiteral("Anna"));
        users.safe << Row{QStringLiteral("Anna"), QStringLiteral("Door"), QStringLiteral("42")};
        users.write(folder.filePath(QStringLiteral("diary32-%1.mdb").arg(suffix)));
    }
    return 0;
}
