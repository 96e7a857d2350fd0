// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Document.h"
#include "DocumentProbes.h"
#include "ProfileSandbox.h"
#include "RuleNotation.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
CRules Rules(const char* text)
{
    CRules rules;
    CRuleError error;
    if (!ParseRule(text, rules, error))
        qFatal("bad rule %s", text);
    return rules;
}

// Steps the slide as the view does: the document told before and after each generation.
void Run(Document& document, int generations)
{
    for (int i = 0; i < generations; ++i)
    {
        document.beginStep();
        document.slide().Step();
        document.stepped();
    }
}

} // namespace

// The undo stack, the run and the modified flag of the document.
class DocumentUndoTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_sandbox = std::make_unique<CProfileSandbox>();
        m_doc = std::make_unique<Document>();
        m_doc->newDocument();
    }
    void cleanup()
    {
        m_doc.reset();
        m_sandbox.reset();
    }

    void firstNewDocumentHasNothingToUndo()
    {
        QVERIFY(!m_doc->canUndo());
        QVERIFY(!m_doc->canRedo());
        QVERIFY(!m_doc->isModified());
        QCOMPARE(m_doc->generation(), 0u);
        QCOMPARE(m_doc->undoBytes(), std::size_t(0));
    }

    // Every command, run, undo and redo in random order, against a plain record of the states
    // before and after each change: undo gives back the state before exactly, redo the one
    // after.
    void randomSequencesMatchTheReference_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed = 1; seed <= 16; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomSequencesMatchTheReference()
    {
        QFETCH(unsigned, seed);
        std::mt19937 random(seed);
        const auto below = [&](int n) { return static_cast<int>(random() % unsigned(n)); };
        struct Step
        {
            DocumentSnapshot before, after;
            bool run = false;
        };
        std::vector<Step> steps;
        std::size_t at = 0;
        std::optional<DocumentSnapshot> runStart;
        // A change of the counters alone is no step.
        const auto sameButCounters = [](DocumentSnapshot a, const DocumentSnapshot& b)
        {
            a.births = b.births;
            a.deaths = b.deaths;
            a.stable = b.stable;
            return a == b;
        };
        const auto push = [&](const DocumentSnapshot& before, bool run)
        {
            DocumentSnapshot after = Snapshot(*m_doc);
            if (sameButCounters(after, before))
                return;
            steps.resize(at);
            steps.push_back({before, std::move(after), run});
            ++at;
        };
        // The run is one step, ended by whatever comes next but a change of the selection.
        const auto closeRun = [&]
        {
            if (runStart)
                push(*std::exchange(runStart, std::nullopt), true);
        };
        const auto command = [&](const std::function<void()>& change)
        {
            closeRun();
            const DocumentSnapshot before = Snapshot(*m_doc);
            change();
            push(before, false);
        };
        command([&] { SetBox(*m_doc, 24, 20, 16); });
        command([&] { m_doc->randomFill(30); });
        const auto cellOfPlane = [&](int& x, int& y, int& z)
        {
            const std::array<int, 3> size = Size(m_doc->slide());
            int c[3] = {below(size[0] + 2) - 1, below(size[1] + 2) - 1, below(size[2] + 2) - 1};
            const Document::ActivePlane plane = m_doc->activePlane();
            c[plane.orientation == EPlane::XY   ? 2
              : plane.orientation == EPlane::XZ ? 1
                                                : 0] = plane.depth;
            x = c[0];
            y = c[1];
            z = c[2];
        };
        const char* const rules[] = {"B3/S23", "3D4/3,4", "3D5,6/5", "B36/S23"};
        const EAxis axes[] = {EAxis::X, EAxis::Y, EAxis::Z};
        const std::array<int, 3> boxes[] = {{24, 20, 16}, {16, 16, 16}, {20, 12, 1}, {12, 30, 8}};

        for (int i = 0; i < 240; ++i)
        {
            const int op = below(25);
            switch (op)
            {
            case 0:
                command([&] { m_doc->erase(); });
                break;
            case 1:
                command([&] { m_doc->fill(); });
                break;
            case 2:
                command([&] { m_doc->randomize(); });
                break;
            case 3:
                // The presets' box is larger: back to a small one straight after.
                command([&] { m_doc->applyPreset(below(2) == 1); });
                command([&] { SetBox(*m_doc, 20, 20, below(2) ? 1 : 20); });
                break;
            case 4:
                command([&] { m_doc->setRules(Rules(rules[below(4)])); });
                break;
            case 5:
                command([&] { m_doc->setWrapped(!m_doc->isWrapped()); });
                break;
            case 6:
            {
                const std::array<int, 3> box = boxes[below(4)];
                command([&] { SetBox(*m_doc, box[0], box[1], box[2]); });
                break;
            }
            case 7:
                command(
                    [&]
                    {
                        int x, y, z;
                        cellOfPlane(x, y, z);
                        m_doc->beginStroke(x, y, z);
                        for (int n = below(3); n >= 0; --n)
                        {
                            cellOfPlane(x, y, z);
                            m_doc->strokeTo(x, y, z);
                        }
                        m_doc->endStroke();
                    });
                break;
            case 8:
            {
                const std::array<int, 3> size = Size(m_doc->slide());
                const int x = below(size[0]), y = below(size[1]), z = below(size[2]);
                m_doc->select({x, y, z, x + 1 + below(size[0]), y + 1 + below(size[1]),
                               z + 1 + below(size[2])});
                break;
            }
            case 9:
                if (below(2))
                    m_doc->selectAll();
                else
                    m_doc->removeSelection();
                break;
            case 10:
                command([&] { m_doc->clear(); });
                break;
            case 11:
                command([&] { m_doc->clearOutside(); });
                break;
            case 12:
                command([&] { m_doc->randomFill(below(101)); });
                break;
            case 13:
                command([&] { m_doc->flip(axes[below(3)]); });
                break;
            case 14:
                command([&] { m_doc->rotate(axes[below(3)]); });
                break;
            case 15:
                command([&] { m_doc->cut(); });
                break;
            case 24:
            {
                const Document::ClipboardText text = m_doc->copy();
                if (below(2))
                    m_doc->removeSelection();
                const QByteArray& pasted = !text.rle.isEmpty() && below(2) ? text.rle : text.rle3;
                bool pastedOk = false;
                QString error;
                command([&] { pastedOk = m_doc->paste(pasted, &error); });
                QVERIFY2(pastedOk, qPrintable(error));
                break;
            }
            case 16:
            case 17:
                if (!runStart)
                    runStart = Snapshot(*m_doc);
                Run(*m_doc, 1 + below(3));
                break;
            case 18:
                if (below(2))
                    m_doc->turnPlane();
                else
                    m_doc->movePlane(below(9) - 4);
                break;
            case 19:
            case 20:
                closeRun();
                QCOMPARE(m_doc->canUndo(), at > 0);
                m_doc->undo();
                if (at > 0)
                {
                    --at;
                    QVERIFY(Snapshot(*m_doc) == steps[at].before);
                }
                break;
            case 21:
            case 22:
                closeRun();
                QCOMPARE(m_doc->canRedo(), at < steps.size());
                m_doc->redo();
                if (at < steps.size())
                {
                    QVERIFY(Snapshot(*m_doc) == steps[at].after);
                    ++at;
                }
                break;
            case 23:
            {
                const bool reset = runStart || (at > 0 && steps[at - 1].run);
                QCOMPARE(m_doc->canReset(), reset);
                closeRun();
                m_doc->reset();
                if (reset)
                {
                    --at;
                    QVERIFY(Snapshot(*m_doc) == steps[at].before);
                }
                break;
            }
            }
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QString("after operation %1 (step %2)").arg(op).arg(i)));
            QCOMPARE(m_doc->canUndo(), at > 0 || runStart.has_value());
            QCOMPARE(m_doc->canRedo(), !runStart && at < steps.size());
        }
        // Every step back to the start, then forward again to the end.
        closeRun();
        for (; at > 0; --at)
        {
            m_doc->undo();
            QVERIFY(Snapshot(*m_doc) == steps[at - 1].before);
        }
        QVERIFY(!m_doc->canUndo());
        for (; at < steps.size(); ++at)
        {
            m_doc->redo();
            QVERIFY(Snapshot(*m_doc) == steps[at].after);
        }
    }

    // Over the byte limit the oldest steps lose their cells and can no longer be undone; the
    // newer ones still can, exactly.
    void memoryOverTheLimitDropsTheOldest()
    {
        SetBox(*m_doc, 100, 100, 100);
        std::size_t before = m_doc->undoBytes();
        m_doc->randomFill(50);
        // A difference of two random boxes does not compress: about a bit a cell.
        const std::size_t one = m_doc->undoBytes() - before;
        QVERIFY2(one > 100000, qPrintable(QString::number(one)));
        m_doc->setUndoLimits(one * 7 / 2, Document::DEFAULT_UNDO_STEPS);
        std::vector<DocumentSnapshot> states{Snapshot(*m_doc)};
        for (int i = 0; i < 5; ++i)
        {
            m_doc->randomFill(50);
            states.push_back(Snapshot(*m_doc));
            QVERIFY(m_doc->undoBytes() <= one * 7 / 2);
        }
        for (int i = 4; i >= 2; --i)
        {
            QVERIFY(m_doc->canUndo());
            m_doc->undo();
            QVERIFY(Snapshot(*m_doc) == states[i]);
        }
        QVERIFY(!m_doc->canUndo());
        m_doc->undo(); // nothing to go back to: the slide stays
        QVERIFY(Snapshot(*m_doc) == states[2]);
        for (int i = 3; i <= 5; ++i)
        {
            m_doc->redo();
            QVERIFY(Snapshot(*m_doc) == states[i]);
        }
        QVERIFY(!m_doc->canRedo());

        // A step larger than the whole limit is made all the same, and cannot be undone.
        m_doc->setUndoLimits(one / 2, Document::DEFAULT_UNDO_STEPS);
        QSignalSpy undoState(m_doc.get(), &Document::undoStateChanged);
        m_doc->randomFill(50);
        QVERIFY(!(Snapshot(*m_doc) == states[5]));
        QVERIFY(!m_doc->canUndo());
        QCOMPARE(m_doc->undoBytes(), std::size_t(0));
        QVERIFY(undoState.count() > 0);
        QVERIFY(m_doc->isModified());
    }

    // The memory counted is what the stack holds: steps of no cell (rules, wrap) count as
    // much going as coming, so that once every step has gone nothing is counted.
    void undoBytesAreWhatTheStackHolds()
    {
        QCOMPARE(m_doc->undoBytes(), std::size_t(0));
        m_doc->setRules(Rules("B3/S23"));
        m_doc->setWrapped(true);
        m_doc->erase();
        QVERIFY(m_doc->undoBytes() > 0);
        m_doc->undo();
        m_doc->undo();
        m_doc->randomFill(10);                                  // the two undone go
        m_doc->setUndoLimits(Document::DEFAULT_UNDO_BYTES, 50); // and so does the rest
        QCOMPARE(m_doc->undoBytes(), std::size_t(0));
        m_doc->fill();
        QVERIFY(m_doc->canUndo());
        QVERIFY(m_doc->undoBytes() > 0 && m_doc->undoBytes() < (1u << 20));
    }

    void stepsOverTheLimitDropTheOldest()
    {
        m_doc->setUndoLimits(Document::DEFAULT_UNDO_BYTES, 3);
        std::vector<DocumentSnapshot> states{Snapshot(*m_doc)};
        for (int i = 0; i < 5; ++i)
        {
            m_doc->randomFill(20 + i);
            states.push_back(Snapshot(*m_doc));
        }
        for (int i = 4; i >= 2; --i)
        {
            m_doc->undo();
            QVERIFY(Snapshot(*m_doc) == states[i]);
        }
        QVERIFY(!m_doc->canUndo());
        QCOMPARE(m_doc->undoStack()->count(), 3);
    }

    void modifiedFollowsTheStackAndTheRun()
    {
        QSignalSpy modified(m_doc.get(), &Document::modifiedChanged);
        const auto told = [&]
        {
            QList<bool> values;
            for (const QList<QVariant>& call : modified)
                values << call.front().toBool();
            modified.clear();
            return values;
        };
        const QString path = m_sandbox->Path() + "/kept.rle3";
        QString error;
        struct Case
        {
            const char* what;
            std::function<void()> act;
            bool expected;
        };
        const Case cases[] = {
            {"erase", [&] { m_doc->erase(); }, true},
            {"undo back to new", [&] { m_doc->undo(); }, false},
            {"redo", [&] { m_doc->redo(); }, true},
            {"save", [&] { QVERIFY(m_doc->save(path, &error)); }, false},
            {"undo below the save", [&] { m_doc->undo(); }, true},
            {"redo to the save", [&] { m_doc->redo(); }, false},
            {"run", [&] { Run(*m_doc, 2); }, true},
            {"reset", [&] { m_doc->reset(); }, false},
            {"wrap", [&] { m_doc->setWrapped(true); }, true},
            {"open", [&] { QVERIFY2(m_doc->open(path, &error), qPrintable(error)); }, false},
            {"stroke",
             [&]
             {
                 m_doc->beginStroke(1, 1, 50);
                 m_doc->endStroke();
             },
             true},
            {"new", [&] { m_doc->newDocument(); }, false},
        };
        for (const Case& c : cases)
        {
            c.act();
            QCOMPARE(m_doc->isModified(), c.expected);
            QVERIFY2(told() == QList<bool>{c.expected}, c.what);
        }
        // Nothing changed, nothing told.
        m_doc->setWrapped(false);
        QVERIFY(told().isEmpty());
        // Undo of New goes back to the changed slide before it.
        m_doc->undo();
        QVERIFY(told() == QList<bool>{true});
        m_doc->redo();
        QVERIFY(told() == QList<bool>{false});
    }

    void runIsOneStepAndResetGoesBack()
    {
        const DocumentSnapshot start = Snapshot(*m_doc);
        QSignalSpy generations(m_doc.get(), &Document::generationChanged);
        QVERIFY(!m_doc->canReset());
        Run(*m_doc, 5);
        QCOMPARE(m_doc->generation(), 5u);
        QCOMPARE(generations.count(), 5);
        QCOMPARE(generations.back().front().value<std::uint64_t>(), 5u);
        QVERIFY(m_doc->canReset());
        // Under way, the run is on the stack already, by its name.
        QCOMPARE(m_doc->undoStack()->undoText(), QString("Run"));
        const DocumentSnapshot five = Snapshot(*m_doc);
        m_doc->reset();
        QVERIFY(Snapshot(*m_doc) == start);
        QCOMPARE(generations.back().front().value<std::uint64_t>(), 0u);
        QCOMPARE(m_doc->undoStack()->redoText(), QString("Run 5 generations"));
        QVERIFY(!m_doc->canReset());
        m_doc->redo();
        QVERIFY(Snapshot(*m_doc) == five);

        // The next command closes the run; Reset then goes back only over a run.
        Run(*m_doc, 3);
        const DocumentSnapshot eight = Snapshot(*m_doc);
        QCOMPARE(m_doc->generation(), 8u);
        m_doc->setWrapped(true);
        QCOMPARE(m_doc->generation(), 8u); // a command leaves the count
        QVERIFY(!m_doc->canReset());
        m_doc->reset(); // the last step is no run: nothing
        QCOMPARE(m_doc->generation(), 8u);
        m_doc->undo();
        QVERIFY(Snapshot(*m_doc) == eight);
        QVERIFY(m_doc->canReset());
        m_doc->reset();
        QVERIFY(Snapshot(*m_doc) == five);
        Run(*m_doc, 1);
        m_doc->undo();
        QCOMPARE(m_doc->undoStack()->redoText(), QString("Run 1 generation"));
        // A preset starts the count again.
        Run(*m_doc, 2);
        m_doc->applyPreset(false);
        QCOMPARE(m_doc->generation(), 0u);
        m_doc->undo();
        QCOMPARE(m_doc->generation(), 7u);
    }

    // Undo and redo tell what they changed, and only that.
    void undoTellsWhatChanged_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("rules") << 0 << QStringList{"rules", "cells"};
        QTest::newRow("wrap") << 1 << QStringList{"wrap", "cells"};
        QTest::newRow("box") << 2 << QStringList{"reseeded"};
        QTest::newRow("erase") << 3 << QStringList{"cells"};
        QTest::newRow("run") << 4 << QStringList{"generation", "reseeded"};
        QTest::newRow("paste") << 5 << QStringList{"selection", "cells"};
        QTest::newRow("open") << 6 << QStringList{"title", "rules", "generation", "reseeded"};
    }
    void undoTellsWhatChanged()
    {
        QFETCH(int, change);
        QFETCH(QStringList, told);
        const QString path = m_sandbox->WriteFile("glider.rle", "x = 3, y = 3\nbo$2bo$3o!\n");
        Run(*m_doc, 1);
        m_doc->erase();
        m_doc->fill();
        QString error;
        switch (change)
        {
        case 0:
            m_doc->setRules(Rules("B3/S23"));
            break;
        case 1:
            m_doc->setWrapped(true);
            break;
        case 2:
            SetBox(*m_doc, 40, 40, 40);
            break;
        case 3:
            m_doc->erase();
            break;
        case 4:
            Run(*m_doc, 2);
            break;
        case 5:
            QVERIFY2(m_doc->paste("x = 3, y = 1\n3o!\n", &error), qPrintable(error));
            break;
        case 6:
            QVERIFY2(m_doc->open(path, &error), qPrintable(error));
            break;
        }
        const DocumentSnapshot after = Snapshot(*m_doc);
        const QString title = m_doc->title();
        QStringList heard;
        const auto hear = [&](const char* what) { return [&heard, what] { heard << what; }; };
        connect(m_doc.get(), &Document::rulesChanged, this, hear("rules"));
        connect(m_doc.get(), &Document::wrapChanged, this, hear("wrap"));
        connect(m_doc.get(), &Document::generationChanged, this, hear("generation"));
        connect(m_doc.get(), &Document::reseeded, this, hear("reseeded"));
        connect(m_doc.get(), &Document::cellsChanged, this, hear("cells"));
        connect(m_doc.get(), &Document::titleChanged, this, hear("title"));
        connect(m_doc.get(), &Document::selectionChanged, this, hear("selection"));
        connect(m_doc.get(), &Document::activePlaneChanged, this, hear("plane"));
        QSignalSpy undoState(m_doc.get(), &Document::undoStateChanged);
        m_doc->undo();
        QVERIFY2(heard == told, qPrintable(heard.join(' ')));
        QVERIFY(undoState.count() > 0);
        heard.clear();
        m_doc->redo();
        QCOMPARE(heard, told);
        QVERIFY(Snapshot(*m_doc) == after);
        QCOMPARE(m_doc->title(), title);
    }

    // Config's box and limits are undone; its display settings are not, and a change of them
    // alone is no step.
    void configureUndoesTheBoxAndLimitsOnly()
    {
        SettingsValues values = m_doc->settingsValues();
        m_doc->configure(values); // the box's edge markers, which New erased, come back
        const int steps = m_doc->undoStack()->index();
        values.speed = 7;
        m_doc->configure(values);
        QCOMPARE(m_doc->undoStack()->index(), steps);
        values.sizeX = 50;
        values.birthCap = 900;
        values.speed = 9;
        m_doc->configure(values);
        QCOMPARE(m_doc->undoStack()->undoText(), QString("Configure"));
        m_doc->undo();
        QCOMPARE(Size(m_doc->slide()), (std::array<int, 3>{100, 100, 100}));
        QCOMPARE(m_doc->slide().m_birthCap, 0);
        QCOMPARE(m_doc->speed(), 9);
        m_doc->redo();
        QCOMPARE(Size(m_doc->slide())[0], 50);
        QCOMPARE(m_doc->slide().m_birthCap, 900);
        // A new step limit starts the history again; the document stays changed.
        m_doc->setUndoLimits(Document::DEFAULT_UNDO_BYTES, 10);
        QVERIFY(!m_doc->canUndo());
        QVERIFY(m_doc->isModified());
    }

    // A new document that has only run holds nothing of the user's, as every window starts;
    // the run of a pattern from a file, or of an edited document, is a change.
    void runOfANewDocumentIsNoChange()
    {
        m_doc->newDocument();
        Run(*m_doc, 3);
        QVERIFY(!m_doc->isModified());
        // A fill, not an erase: the new document's random cluster may have died out in the run,
        // and erasing an empty slide changes nothing.
        m_doc->fill();
        QVERIFY(m_doc->isModified());
        Run(*m_doc, 2);
        QVERIFY(m_doc->isModified());
        m_doc->undo(); // the second run
        m_doc->undo(); // the fill: only the first run is left
        QVERIFY(!m_doc->isModified());
        QString error;
        QVERIFY2(m_doc->save(m_sandbox->Path() + "/ran.rle3", &error), qPrintable(error));
        QVERIFY(!m_doc->isModified());
        Run(*m_doc, 2);
        QVERIFY(m_doc->isModified());
    }

    // Undo that needs a box there is no memory for says so, as any command does, and leaves
    // the slide and the stack as they were; it succeeds once the memory is there.
    void undoWithoutMemoryLeavesTheSlideAndTheStack()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory does not fit under a limit of address space");
#else
        SetBox(*m_doc, 1000, 1000, 1000);
        m_doc->applyPreset(false);
        const DocumentSnapshot flat = Snapshot(*m_doc);
        const int index = m_doc->undoStack()->index();
        QSignalSpy reseeded(m_doc.get(), &Document::reseeded);

        // Room for a little more than the process holds now, far from the 1000^3 box.
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit tight = old;
        tight.rlim_cur =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        bool refused = false;
        try
        {
            m_doc->undo();
        }
        catch (const std::bad_alloc&)
        {
            refused = true;
        }
        QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
        QVERIFY(refused);
        QVERIFY(Snapshot(*m_doc) == flat);
        QCOMPARE(m_doc->undoStack()->index(), index);
        QVERIFY(m_doc->canUndo());
        QCOMPARE(reseeded.count(), 0);

        m_doc->undo();
        QCOMPARE(Size(m_doc->slide()), (std::array<int, 3>{1000, 1000, 1000}));
        QCOMPARE(reseeded.count(), 1);
#endif
    }

private:
    std::unique_ptr<CProfileSandbox> m_sandbox;
    std::unique_ptr<Document> m_doc;
};

QTEST_MAIN(DocumentUndoTest)
#include "DocumentUndoTest.moc"
