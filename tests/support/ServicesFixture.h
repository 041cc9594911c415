#pragma once

#include "support/TestProgramFolder.h"

// A program folder that exists (empty: not laid out), the error reporter and
// the account's general options, for tests of the services that use them.
class ServicesFixture : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the folder an installation without a database to use (an empty
    // quilry.dat): the error log is written only there.
    void makeAnInstallation() const;
};
