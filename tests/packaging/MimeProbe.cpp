// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the MIME type the shared-mime-info database gives each file named on the command
// line, as a file manager would see it, and every type its name alone fits, sorted:
// "file type (candidate,candidate)".
#include <QCoreApplication>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    for (const QString& file : QCoreApplication::arguments().mid(1))
    {
        QStringList candidates;
        for (const QMimeType& type : database.mimeTypesForFileName(file))
            candidates << type.name();
        candidates.sort();
        std::printf("%s %s (%s)\n", qPrintable(file),
                    qPrintable(database.mimeTypeForFile(file).name()),
                    qPrintable(candidates.join(QLatin1Char(','))));
    }
    return 0;
}
