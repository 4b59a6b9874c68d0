// discs/CddbWorker.cpp
#include "CddbWorker.h"

#include <QEventLoop>

#include <thread>

void RunCddbWork(const std::function<void()>& work)
{
    QEventLoop loop;
    std::thread worker([&work, &loop] {
        work();
        // Posted: it quits the loop once the loop runs, however early the work ended.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}
