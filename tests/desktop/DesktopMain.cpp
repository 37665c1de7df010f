// The desktop tests' start: one Qt application for the whole run, on the offscreen platform, so
// that no test opens a window on a real display.
#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "afx/AfxWin.h"
#include "res/Resources.h"

namespace {
// The offscreen platform says so each time the program raises or sizes a window: nothing to report.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
}  // namespace

int main(int argc, char** argv) {
    AfxSetModule(TallivexModule());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(OnQtMessage);
    testing::InitGoogleTest(&argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::setlocale(LC_ALL, "C");
    AfxSetUserCharacterType();
    return RUN_ALL_TESTS();
}
