// The programs started where they are the display's only client: under
// xvfb-run, in an X session started for them alone, before the window
// manager has connected. A server whose last client leaves resets; every
// start must still come up.
#include "ProgramStarts.h"
#include "support/OwnDisplay.h"


namespace {

class OnlyClient : public ProgramStart, public testing::WithParamInterface<Program> {};

// Twenty starts in a row, each on a new server of its own that resets when
// its last client leaves (no -noreset): each reaches its first window.
TEST_P(OnlyClient, EveryStartReachesItsFirstWindow)
{
    const Program& p = GetParam();
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE(testing::Message() << "start " << run);
        OwnDisplay display;
        if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the program a display of its own";
        QProcess program;
        start(program, p.path, display.Name());
        // The display is touched only once the program holds it.
        for (int tries = 0; tries < 6000 && program.state() == QProcess::Running && !hasSocket(program.processId());
             ++tries)
            program.waitForFinished(20);
        bool shown = false;
        if (program.state() == QProcess::Running) {
            const DisplayLook look(display.Name());
            ASSERT_TRUE(look.Connected());
            for (int tries = 0; tries < 6000 && !shown && program.state() == QProcess::Running; ++tries) {
                shown = look.WindowShown(program.processId());
                if (!shown) program.waitForFinished(20);
            }
        }
        EXPECT_TRUE(shown) << "status " << program.exitCode() << ": "
                           << program.readAllStandardError().toStdString();
        program.kill();
        program.waitForFinished(120000);
        if (!shown) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, OnlyClient, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

} // namespace
