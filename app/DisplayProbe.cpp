// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#ifdef OSTREL_HAVE_XCB
#include <xcb/xcb.h>
#endif

bool canConnectToXDisplay(const QString& display)
{
#ifdef OSTREL_HAVE_XCB
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    // xcb_connect never returns null: a failed connection is an object in an error state.
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
#else
    Q_UNUSED(display);
    return true;
#endif
}

QStringList installedPlatformPlugins()
{
    // Where Qt looks: the folder the environment names, then "platforms" in each plugin path.
    QStringList folders;
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!named.isEmpty())
        folders << named;
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");

    QStringList names;
    for (const QString& folder : folders)
    {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files))
        {
            const QString path = dir.filePath(file);
            if (!QLibrary::isLibrary(path))
                continue;
            const QJsonObject meta = QPluginLoader(path).metaData();
            if (!meta.value(QStringLiteral("IID"))
                     .toString()
                     .startsWith(QStringLiteral("org.qt-project.Qt.QPA.QPlatformIntegration")))
                continue;
            const QJsonArray keys = meta.value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
            for (const QJsonValue& key : keys)
                if (!names.contains(key.toString(), Qt::CaseInsensitive))
                    names << key.toString();
        }
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}
