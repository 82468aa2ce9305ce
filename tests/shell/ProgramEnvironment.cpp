#include "tests/shell/ProgramEnvironment.h"

#include "app/KinetropeApp.h"
#include "res/ProgramResources.h"

#include <QDir>
#include <QSettings>

void ProgramEnvironment::SetUp()
{
    ASSERT_TRUE(m_temporary.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_temporary.filePath(QStringLiteral("settings")));
    const QString folder = StartFolder();
    ASSERT_FALSE(folder.isEmpty());
    QDir::setCurrent(folder);
    SetModuleResources(ProgramResources());
    theApp.SetCommandLine({});
    ASSERT_TRUE(theApp.InitApplication());
    ASSERT_TRUE(theApp.InitInstance());
}

QString ProgramEnvironment::StartFolder()
{
    return QStringLiteral(KINETROPE_SHADER_DIR);
}

CMainFrame* Frame()
{
    return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
}
