// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <vector>

// One finished run of the built ostrel-run.
struct CRunOutput
{
    int code = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// The environment of a machine without a display: no X, no Wayland, no Qt platform named.
inline QProcessEnvironment HeadlessEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

inline void StartRun(QProcess& process, const QStringList& arguments)
{
    process.setProcessEnvironment(HeadlessEnvironment());
    process.start(QStringLiteral(OSTREL_RUN_EXE), arguments);
}

inline CRunOutput Finish(QProcess& process, int timeoutMs = 120000)
{
    CRunOutput output;
    output.finished = process.waitForFinished(timeoutMs);
    if (!output.finished)
        process.kill();
    output.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = process.readAllStandardOutput();
    output.err = process.readAllStandardError();
    return output;
}

inline CRunOutput RunOstrelRun(const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    StartRun(process, arguments);
    return Finish(process, timeoutMs);
}

// One row of the CSV: generation, population, births, stable, deaths (the step time left
// out, as it differs from run to run).
struct CCsvRow
{
    long long generation = 0;
    unsigned population = 0, births = 0, stable = 0, deaths = 0;
    bool operator==(const CCsvRow&) const = default;
};

// The rows of a CSV text; fails the test on a malformed header or row.
inline std::vector<CCsvRow> ParseCsv(const QByteArray& text)
{
    std::vector<CCsvRow> rows;
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != "generation,population,births,stable,deaths,step_ms")
    {
        QTest::qFail("no CSV header", __FILE__, __LINE__);
        return rows;
    }
    for (qsizetype i = 1; i < lines.size(); ++i)
    {
        const QList<QByteArray> fields = lines[i].split(',');
        bool ok = fields.size() == 6;
        CCsvRow row;
        if (ok)
        {
            bool a = false, b = false, c = false, d = false, e = false, f = false;
            row.generation = fields[0].toLongLong(&a);
            row.population = fields[1].toUInt(&b);
            row.births = fields[2].toUInt(&c);
            row.stable = fields[3].toUInt(&d);
            row.deaths = fields[4].toUInt(&e);
            fields[5].toDouble(&f);
            ok = a && b && c && d && e && f;
        }
        if (!ok)
        {
            QTest::qFail(
                qPrintable(QStringLiteral("malformed CSV row: ") + QString::fromLatin1(lines[i])),
                __FILE__, __LINE__);
            return rows;
        }
        rows.push_back(row);
    }
    return rows;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
