#pragma once

#include <QString>

// Where the program's files are and what the program is called. Holds no
// state: every answer is worked out when asked.
class clsProgramInfo {
public:
    // The connect text of quilry.dat: ";PWD=" and the database key. Never
    // log or show it.
    QString DatabasePassword() const;
    QString MainDatabase() const;
    QString DatabasePath() const;
    QString Path() const;
    QString WebcutsPath() const;
    QString SpellPath() const;

    QString DefaultGroupClickSound() const;
    QString DefaultStartSound() const;
    QString DefaultMenuSound() const;
    QString DefaultDeleteDataSound() const;
    QString DefaultDropDataSound() const;
    QString DefaultClickSound() const;

    static QString Version();
    static QString Revision();
    static int VersionMajor();
    static int VersionMinor();
    static int VersionRevision();

    static QString ProgramName();
    static QString ProgramDescription();
    static QString CompanyName();
    QString CompanyContactInfo() const;
    static QString EmailContact();
    static QString WebSiteRoot();
    static QString LegalNotice();
    static QString LegalNoticeSecond();

private:
    QString ProgramFile(const QString& name) const;
    // The system's sound for an event of the default scheme, or `fallback`.
    QString SystemSound(const QString& event, const QString& fallback) const;
};
