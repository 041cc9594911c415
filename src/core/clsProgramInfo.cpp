/*
 * Answers where the program's files lie and what it calls itself. Paths are built on
 * programFolder() at each call, so nothing is cached here. Menu and click sounds can come from the
 * registry instead, depending on the global user options, while the other default sounds are fixed
 * files in the program folder. The contact text is read from disk, and a failure there ends in the
 * log rather than at the caller.
 */
#include "core/clsProgramInfo.h"

#include "core/CRegAPI.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "exchange/clsIO.h"

#ifndef QUILLORY_VERSION_MAJOR
// Only the major number is tested: a build that defines it must define the minor and patch numbers
// too, or the version functions below will not compile.
#define QUILLORY_VERSION_MAJOR 1
#define QUILLORY_VERSION_MINOR 0
#define QUILLORY_VERSION_PATCH 0
#endif

QString clsProgramInfo::DatabasePassword() const { return QStringLiteral(";PWD=") + databaseKeySetting(Path()); }

QString clsProgramInfo::MainDatabase() const { return DatabasePath() + QStringLiteral("/quilry.dat"); }

QString clsProgramInfo::DatabasePath() const { return programFolder(); }

QString clsProgramInfo::Path() const { return programFolder(); }

// Ends in a slash, unlike Path(), because clsInternet::MakeInternetShortcut appends the file name
// directly.
QString clsProgramInfo::WebcutsPath() const { return Path() + QStringLiteral("/Web/"); }

QString clsProgramInfo::SpellPath() const { return Path() + QStringLiteral("/Spell/"); }

QString clsProgramInfo::ProgramFile(const QString& name) const { return Path() + QLatin1Char('/') + name; }

QString clsProgramInfo::DefaultGroupClickSound() const { return ProgramFile(QStringLiteral("def_grp.wav")); }

QString clsProgramInfo::DefaultStartSound() const { return ProgramFile(QStringLiteral("def_st.wav")); }

QString clsProgramInfo::DefaultDeleteDataSound() const { return ProgramFile(QStringLiteral("def_x.wav")); }

QString clsProgramInfo::DefaultDropDataSound() const { return ProgramFile(QStringLiteral("def_drop.wav")); }

QString clsProgramInfo::DefaultMenuSound() const
{
    return SystemSound(QStringLiteral("MenuPopup\\.Current"), ProgramFile(QStringLiteral("def_m.wav")));
}

QString clsProgramInfo::DefaultClickSound() const
{
    return SystemSound(QStringLiteral("MenuCommand\\.Current"), ProgramFile(QStringLiteral("def_c.wav")));
}

QString clsProgramInfo::SystemSound(const QString& event, const QString& fallback) const
{
    // The options object may not exist yet; then, as when system sounds are switched off, the
    // program's own file is the answer and the registry is not read.
    if (!gUserOptions || !gUserOptions->UseSystemSounds()) return fallback;
    CRegAPI registry;
    // With the event from DefaultMenuSound the parts name
    // AppEvents\Schemes\Apps\.Default\MenuPopup\.Current under the current user.
    registry.BaseKey = QStringLiteral("AppEvents\\Schemes\\Apps\\");
    registry.RootKey = CRegAPI::HKEY_CURRENT_USER;
    const QString file = registry.GetSetting(QStringLiteral(".Default"), event, QString()).toString();
    // A scheme without a sound for the event keeps the program's own.
    return file.isEmpty() ? fallback : file;
}

int clsProgramInfo::VersionMajor() { return QUILLORY_VERSION_MAJOR; }

int clsProgramInfo::VersionMinor() { return QUILLORY_VERSION_MINOR; }

int clsProgramInfo::VersionRevision() { return QUILLORY_VERSION_PATCH; }

// The revision is left out: 1, 0 and 0 give "1.0" here and "0" from Revision().
QString clsProgramInfo::Version() { return QStringLiteral("%1.%2").arg(VersionMajor()).arg(VersionMinor()); }

QString clsProgramInfo::Revision() { return QString::number(VersionRevision()); }

QString clsProgramInfo::ProgramName() { return QStringLiteral("Quillory"); }

QString clsProgramInfo::ProgramDescription()
{
    return ProgramName() + QStringLiteral(" is a 32-bit diary program for Windows XP/2000/ME/98/95/NT");
}

QString clsProgramInfo::CompanyName() { return QStringLiteral("The Quillory Project"); }

QString clsProgramInfo::EmailContact() { return QStringLiteral("support@quillory.example"); }

QString clsProgramInfo::WebSiteRoot() { return QStringLiteral("https://quillory.example/"); }

QString clsProgramInfo::LegalNotice()
{
    return QStringLiteral("Quillory is free software, offered as it is, without any warranty.");
}

QString clsProgramInfo::LegalNoticeSecond()
{
    return QStringLiteral("Keep a backup of your diary: the makers cannot recover lost or forgotten data.");
}

QString clsProgramInfo::CompanyContactInfo() const
{
    // Declared outside the try so that a failed read still returns a text, an empty one.
    QString text;
    try {
        clsIO io;
        text = io.ReadTextFile(ProgramFile(QStringLiteral("contact.dat")));
    } catch (const std::exception& e) {
        // Logged silently, so a caller sees no box; without a reporter the error is dropped.
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsProgramInfo.CompanyContactInfo(Get)"), QString(), true);
    }
    return text;
}
