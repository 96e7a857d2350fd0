#include "WinApp.h"

#include "DocTemplate.h"
#include "Document.h"
#include "FrameWnd.h"
#include "StandardIds.h"

#include <QFileDialog>
#include <QSettings>

#include <utility>

namespace
{
CWinApp* g_app = nullptr;

const char* const RECENT_FILE_SECTION = "Recent File List";
} // namespace

CWinApp::CWinApp(const QString& appName) : m_pszAppName(appName)
{
    g_app = this;
    AddCommandTable({Command(ID_APP_EXIT, [this] { OnAppExit(); })});
}

CWinApp::~CWinApp()
{
    m_docTemplate.reset();
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::SetRegistryKey(const QString& key)
{
    m_pszRegistryKey = key;
}

void CWinApp::LoadStdProfileSettings(int maxRecentFiles)
{
    m_maxRecentFiles = maxRecentFiles;
    m_recentFiles.clear();
    const QSettings settings(m_pszRegistryKey.isEmpty() ? m_pszAppName : m_pszRegistryKey,
                             m_pszAppName);
    for (int i = 1; i <= maxRecentFiles; ++i)
    {
        const QString path =
            settings.value(QStringLiteral("%1/File%2").arg(RECENT_FILE_SECTION).arg(i)).toString();
        if (!path.isEmpty())
            m_recentFiles.append(path);
    }
}

int CWinApp::GetProfileInt(const QString& section, const QString& key, int def) const
{
    const QSettings settings(m_pszRegistryKey.isEmpty() ? m_pszAppName : m_pszRegistryKey,
                             m_pszAppName);
    const QVariant value = settings.value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return def;
    // Across runs every value comes back as text; anything that is not an integer is absent.
    bool ok = false;
    const int result = value.toString().trimmed().toInt(&ok);
    return ok ? result : def;
}

bool CWinApp::WriteProfileInt(const QString& section, const QString& key, int value)
{
    QSettings settings(m_pszRegistryKey.isEmpty() ? m_pszAppName : m_pszRegistryKey, m_pszAppName);
    settings.setValue(section + QLatin1Char('/') + key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate)
{
    m_docTemplate = std::move(docTemplate);
}

bool CWinApp::ProcessShellCommand(const CCommandLineInfo& info)
{
    if (!m_docTemplate)
        return false;
    return OpenDocumentFile(info.m_strFileName) != nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    if (!m_docTemplate)
        return nullptr;
    CDocument* doc = m_docTemplate->OpenDocumentFile(path);
    if (doc && !path.isEmpty())
        AddToRecentFileList(doc->GetPathName());
    return doc;
}

void CWinApp::AddToRecentFileList(const QString& path)
{
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > m_maxRecentFiles)
        m_recentFiles.removeLast();
}

void CWinApp::OnFileNew()
{
    OpenDocumentFile(QString());
}

void CWinApp::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(m_pMainWnd, QStringLiteral("Open"));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CFrameWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}
