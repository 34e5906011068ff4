// The web engine's browser processes refuse to run as root inside their
// sandbox, and the test machines have no GPU: these settings are for the
// test programs only and are made before main() so that they are in place
// when the engine starts. Values already set in the environment win.
#include <QByteArray>
#include <QtGlobal>

namespace {

struct WebEngineTestEnvironment {
    WebEngineTestEnvironment()
    {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray("--no-sandbox --disable-gpu"));
    }
};

const WebEngineTestEnvironment setup;

} // namespace
