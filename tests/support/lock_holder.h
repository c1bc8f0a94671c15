// Another copy of the program holding a year database: the stock sqlite3
// tool, in a process of its own, keeps a transaction open until release() is
// called — an exclusive one (nobody else reads or writes) or a reader's (a
// writer's COMMIT must wait for it). Should a test never call release(), the
// tool is ended after a minute, so that the test fails instead of hanging.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace testing_support {

class LockHolder {
public:
    enum class Kind { Exclusive, Writer, Reader };

    // held tells whether the tool really holds the file: it does not when
    // the file is missing (the tool would make a new one), is no database,
    // or is held already by someone else.
    explicit LockHolder(const QString& file, Kind kind = Kind::Exclusive)
    {
        if (!QFileInfo(file).isFile())
            return;
        // The tool ends at its first error, so that "locked" is said only
        // once the transaction has its lock.
        proc.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
        proc.write(kind == Kind::Exclusive ? "BEGIN EXCLUSIVE;\n.print locked\n"
                   : kind == Kind::Writer  ? "BEGIN IMMEDIATE;\n.print locked\n"
                                           : "BEGIN;\nSELECT count(*) FROM sqlite_master;\n.print locked\n");
        held = said("locked");
        const qint64 pid = proc.processId();
        watchdog = std::thread([this, pid] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!wake.wait_for(lock, std::chrono::seconds(60), [this] { return done; }) && pid > 0)
                ::kill(pid_t(pid), SIGKILL);
        });
    }
    ~LockHolder()
    {
        release();
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_all();
        if (watchdog.joinable())
            watchdog.join();
        proc.closeWriteChannel();
        proc.waitForFinished(30000);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void release()
    {
        if (!held)
            return;
        held = false;
        proc.write("COMMIT;\n.print released\n");
        said("released");
    }
    bool held = false;

private:
    // Reads the tool's output until it says the word (or ends).
    bool said(const char* word)
    {
        while (!out.contains(word)) {
            if (!proc.waitForReadyRead(30000))
                return false;
            out += proc.readAllStandardOutput();
        }
        out.clear();
        return true;
    }
    QProcess proc;
    QByteArray out;
    std::thread watchdog;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
};

}  // namespace testing_support
