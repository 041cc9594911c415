/*
 * Builds the global flags, error reporter and options anew for each test, once the base fixture
 * has named the folder.
 */
#include "support/ServicesFixture.h"

#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"

#include <QDir>

void ServicesFixture::SetUp()
{
    ProgramFolderTest::SetUp();
    QDir().mkpath(folder_);
    gFlags = ProgramFlags();
    gErrors = std::make_unique<clsErrors>();
    gUserOptions = std::make_unique<clsUserOptions>();
}

void ServicesFixture::makeAnInstallation() const { writeFile(QStringLiteral("quilry.dat"), QByteArray()); }

void ServicesFixture::TearDown()
{
    // Undoes SetUp in reverse, the base fixture last.
    gUserOptions.reset();
    gErrors.reset();
    ProgramFolderTest::TearDown();
}
