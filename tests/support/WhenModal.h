// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

// Calls `answer` with the next modal widget of type T once it is the active one; gives up
// after about two seconds, so a window that never comes fails the test instead of hanging.
template <typename T>
void WhenModal(std::function<void(T*)> answer)
{
    auto* timer = new QTimer(qApp); // the application takes it if no modal widget ever comes
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, answer, tries]
                     {
                         auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
                         if (modal == nullptr && ++*tries < 400)
                             return;
                         timer->stop();
                         timer->deleteLater();
                         if (modal != nullptr)
                             answer(modal);
                     });
    timer->start(5);
}
