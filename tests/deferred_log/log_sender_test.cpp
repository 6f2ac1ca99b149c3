// The non-blocking log client against real Unix-domain sockets standing in for
// the system logger, and a file standing in for the console. The library's
// state lives as long as the process, so CTest runs each test in a process of
// its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "deferred_log_sender.h"
#include "redirect.h"

namespace {

// Month, day and time as the record header carries them, for every second
// from `from` to `to`.
std::set<std::string> stamps(time_t from, time_t to) {
    std::set<std::string> s;
    for (time_t t = from; t <= to; ++t) {
        char buf[64];
        ctime_r(&t, buf);
        s.insert(std::string(buf + 4, 15));
    }
    return s;
}

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

sockaddr_un address_of(const std::string &path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    return a;
}

// A logger on a datagram socket: one record per datagram.
struct datagram_logger {
    std::string path;
    int fd = -1;
    explicit datagram_logger(std::string p) : path(std::move(p)) {
        fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a = address_of(path);
        if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) ADD_FAILURE() << strerror(errno);
    }
    ~datagram_logger() {
        close(fd);
        unlink(path.c_str());
    }
    // Every record waiting now.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        char buf[4096];
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) >= 0;) out.emplace_back(buf, size_t(n));
        return out;
    }
};

// A logger on a stream socket: records follow each other, each ending in NUL.
struct stream_logger {
    std::string path;
    int listener = -1;
    std::vector<int> connections;
    std::string pending;
    explicit stream_logger(std::string p) : path(std::move(p)) {
        listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un a = address_of(path);
        if (bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listener, 4) != 0)
            ADD_FAILURE() << strerror(errno);
    }
    ~stream_logger() {
        for (int c : connections) close(c);
        close(listener);
        unlink(path.c_str());
    }
    void accept_waiting() {
        for (int c; (c = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;)
            connections.push_back(c);
    }
    // Closes the connections so far; the listener stays.
    void hang_up() {
        for (int c : connections) close(c);
        connections.clear();
    }
    // Every complete record waiting now, its NUL included.
    std::vector<std::string> take() {
        accept_waiting();
        char buf[8192];
        for (int c : connections)
            for (ssize_t n; (n = recv(c, buf, sizeof buf, MSG_DONTWAIT)) > 0;) pending.append(buf, size_t(n));
        std::vector<std::string> out;
        for (size_t nul; (nul = pending.find('\0')) != std::string::npos;) {
            out.push_back(pending.substr(0, nul + 1));
            pending.erase(0, nul + 1);
        }
        return out;
    }
};

// Reads what a logger has and lets the library send more, until nothing moves.
template <class Logger>
std::vector<std::string> pump(Logger &logger) {
    std::vector<std::string> all;
    for (int quiet = 0, round = 0; quiet < 3 && round < 100000; ++round) {
        auto got = logger.take();
        all.insert(all.end(), got.begin(), got.end());
        quiet = got.empty() && log_fd_async() == -1 ? quiet + 1 : 0;
        log_write_async();
    }
    return all;
}

// A record as the logger must receive it: "<pri>", the time stamp, the tag
// part and the message, and the final NUL.
struct expected_record {
    int priority;
    std::string tag;  // "ident" or "ident[pid]"
    std::string message;
};

void expect_record(const std::string &got, const expected_record &want, const std::set<std::string> &when) {
    const std::string head = "<" + std::to_string(want.priority) + ">";
    ASSERT_GE(got.size(), head.size() + 15) << got;
    EXPECT_EQ(got.substr(0, head.size()), head);
    EXPECT_TRUE(when.count(got.substr(head.size(), 15))) << got;
    EXPECT_EQ(got.substr(head.size() + 15), " " + want.tag + ": " + want.message + std::string(1, '\0'));
}

class log_sender : public ::testing::Test {
  protected:
    std::string dir, logger_path, console_path;

    void SetUp() override {
        char tmpl[] = "/tmp/log_sender_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        logger_path = dir + "/log";
        console_path = dir + "/console";
        std::ofstream(console_path).flush();
        redirect = {};
        redirect.logger = logger_path.c_str();
        redirect.console = console_path.c_str();
    }
    void TearDown() override {
        redirect = {};
        for (const char *f : {"/log", "/console", "/stderr", "/file"}) unlink((dir + f).c_str());
        rmdir(dir.c_str());
    }
    std::string pid_tag(const std::string &ident) { return ident + "[" + std::to_string(getpid()) + "]"; }
};

// Runs `work` under a generous alarm. A call that blocks never comes back;
// the alarm then ends the test program with a failure instead of a hang.
// (No second thread: threads are not available to these programs under
// qemu-arm.)
extern "C" void call_did_not_return(int) {
    static const char text[] = "a log call did not return\n";
    ssize_t ignored = write(2, text, sizeof text - 1);
    (void)ignored;
    _exit(1);
}

template <class F>
bool returns(F work) {
    struct sigaction action {};
    action.sa_handler = call_did_not_return;
    sigaction(SIGALRM, &action, nullptr);
    alarm(120);
    work();
    alarm(0);
    return true;
}

TEST_F(log_sender, records_carry_priority_header_and_message) {
    struct row {
        const char *name;
        bool close_first;  // closelog_async first: back to the starting settings
        bool open;         // openlog_async with the three values below
        const char *ident;
        int options, facility;
        int priority;
        const char *message;
        int want_priority;
        std::string want_tag, want_message;
    };
    const std::string pid = pid_tag("probe");
    const row rows[] = {
        {"no set-up", false, false, nullptr, 0, 0, LOG_NOTICE, "hello", 13, "syslog", "hello"},
        {"process id", true, true, "probe", LOG_PID, 0, LOG_ERR, "hello", 11, pid, "hello"},
        {"null ident keeps the last one", false, true, nullptr, 0, 0, LOG_INFO, "hello", 14, "probe", "hello"},
        {"own facility", true, true, "probe", 0, LOG_LOCAL3, LOG_NOTICE, "x", LOG_LOCAL3 | LOG_NOTICE, "probe", "x"},
        {"facility 0 keeps the last one", false, true, "probe", 0, 0, LOG_INFO, "x", LOG_LOCAL3 | LOG_INFO, "probe",
         "x"},
        {"facility in the priority is kept", true, true, "probe", 0, LOG_LOCAL3, LOG_DAEMON | LOG_ALERT, "x",
         LOG_DAEMON | LOG_ALERT, "probe", "x"},
        {"facility with a stray bit refused", true, true, "probe", 0, LOG_LOCAL3 | 1, LOG_DEBUG, "x", 15, "probe",
         "x"},
        {"highest priority", true, true, "probe", 0, 0, 0x3ff, "x", 0x3ff, "probe", "x"},
        {"trailing newlines dropped", true, true, "probe", 0, 0, LOG_INFO, "two\nlines\n\n", 14, "probe",
         "two\nlines"},
        {"only newlines", true, true, "probe", 0, 0, LOG_INFO, "\n\n\n", 14, "probe", ""},
        {"message taken as it is", true, true, "probe", 0, 0, LOG_INFO, "%d%%", 14, "probe", "%d%%"},
    };
    datagram_logger logger(logger_path);
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        if (r.close_first) closelog_async();
        if (r.open) openlog_async(r.ident, r.options, r.facility);
        time_t before = time(nullptr);
        syslog_async(r.priority, "%s", r.message);
        time_t after = time(nullptr);
        auto got = logger.take();
        ASSERT_EQ(got.size(), 1u);
        expect_record(got[0], {r.want_priority, r.want_tag, r.want_message}, stamps(before, after));
    }
}

// The record, final NUL included, never exceeds 1024 bytes, whatever the
// lengths of ident and message.
TEST_F(log_sender, long_records_are_cut_to_1024_bytes) {
    // "<14>" + stamp + " syslog: " takes 28 bytes; 995 message bytes fill the record.
    struct row {
        size_t ident_length, message_length;
    };
    const row rows[] = {{0, 995}, {0, 996}, {0, 5000}, {1010, 1}, {3000, 10}};
    datagram_logger logger(logger_path);
    for (const row &r : rows) {
        SCOPED_TRACE("ident " + std::to_string(r.ident_length) + ", message " + std::to_string(r.message_length));
        const std::string ident = r.ident_length ? std::string(r.ident_length, 'i') : "syslog";
        std::string message;
        for (size_t i = 0; i < r.message_length; ++i) message += char('a' + i % 26);
        closelog_async();
        openlog_async(ident.c_str(), 0, 0);
        time_t before = time(nullptr);
        syslog_async(LOG_INFO, "%s", message.c_str());
        time_t after = time(nullptr);
        auto got = logger.take();
        ASSERT_EQ(got.size(), 1u);
        std::string want = " " + ident + ": " + message;
        want = want.substr(0, 1024 - 4 - 15 - 1) + std::string(1, '\0');
        EXPECT_LE(got[0].size(), 1024u);
        EXPECT_EQ(got[0].substr(0, 4), "<14>");
        EXPECT_TRUE(stamps(before, after).count(got[0].substr(4, 15)));
        EXPECT_EQ(got[0].substr(19), want);
    }
    closelog_async();
}

TEST_F(log_sender, mask_of_zero_reads_without_changing) {
    EXPECT_EQ(setlogmask_async(0), 0xff);
    EXPECT_EQ(setlogmask_async(LOG_UPTO(LOG_ERR)), 0xff);
    EXPECT_EQ(setlogmask_async(0), LOG_UPTO(LOG_ERR));
    EXPECT_EQ(setlogmask_async(0), LOG_UPTO(LOG_ERR));
}

// Masked severities and priorities above ten bits are dropped before they take
// an entry: they are not sent and not counted as lost.
TEST_F(log_sender, ignored_messages_are_neither_sent_nor_counted) {
    tunelog_async(1, 0);
    setlogmask_async(LOG_UPTO(LOG_WARNING));
    time_t before = time(nullptr);
    syslog_async(LOG_ERR, "held");  // the logger is not there yet: stays queued
    for (int priority : {LOG_INFO, LOG_DEBUG, LOG_ERR | 0x400, LOG_ERR | 0x10000, -1})
        syslog_async(priority, "ignored %d", priority);
    syslog_async(LOG_ERR, "no entry left");  // lost, counted once
    datagram_logger logger(logger_path);
    auto got = pump(logger);
    time_t after = time(nullptr);
    ASSERT_EQ(got.size(), 2u);
    expect_record(got[0], {11, "syslog", "held"}, stamps(before, after));
    expect_record(got[1], {12, "syslog", "async_syslog overflow: 1 log entries lost"}, stamps(before, after));
}

// While the logger is away, the entry limit decides how many messages wait;
// the rest are counted and reported once the first waiting one goes out.
TEST_F(log_sender, entry_limit_and_overflow_report) {
    struct row {
        std::optional<int> limit;  // given to tunelog_async; none: the starting limit
        int waiting;               // entries that the limit gives
        int lost;                  // messages sent on top of those
    };
    // In rising order: entries once made stay for the next row.
    const row rows[] = {{std::nullopt, 5, 1}, {7, 7, 2}, {500, 99, 3}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.limit ? "limit " + std::to_string(*r.limit) : "starting limit");
        if (r.limit) tunelog_async(*r.limit, 12345);
        const int lost = r.lost;
        time_t before = time(nullptr);
        for (int i = 0; i < r.waiting + lost; ++i) syslog_async(LOG_INFO, "message %d", i);
        datagram_logger logger(logger_path);
        auto got = pump(logger);
        time_t after = time(nullptr);
        ASSERT_EQ(got.size(), size_t(r.waiting) + 1);
        for (int i = 0; i < r.waiting; ++i)
            expect_record(got[size_t(i)], {14, "syslog", "message " + std::to_string(i)}, stamps(before, after));
        expect_record(got.back(),
                      {12, "syslog", "async_syslog overflow: " + std::to_string(lost) + " log entries lost"},
                      stamps(before, after));
    }
}

// A limit below one gives one entry: the second message waiting is lost.
TEST_F(log_sender, entry_limit_below_one_gives_one) {
    tunelog_async(0, 0);
    syslog_async(LOG_INFO, "first");
    syslog_async(LOG_INFO, "second");
    datagram_logger logger(logger_path);
    auto got = pump(logger);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].find("first"), std::string::npos);
    EXPECT_NE(got[1].find("async_syslog overflow: 1 log entries lost"), std::string::npos);
}

TEST_F(log_sender, socket_state_and_descriptor_to_wait_on) {
    EXPECT_EQ(async_log_open(), 0);
    EXPECT_EQ(log_fd_async(), -1);
    openlog_async("probe", LOG_NDELAY, 0);
    EXPECT_EQ(async_log_open(), 1);
    EXPECT_EQ(log_fd_async(), -1);  // nothing waits

    // The logger is missing: the record waits, but writability will not help.
    syslog_async(LOG_INFO, "waits");
    EXPECT_EQ(log_fd_async(), -1);

    // A logger that reads nothing: the queue fills and waits for writability.
    datagram_logger logger(logger_path);
    int fd = -1, fillers = 0;
    while (fillers < 100 && fd == -1) {
        syslog_async(LOG_INFO, "filler %d", fillers++);
        fd = log_fd_async();
    }
    ASSERT_GE(fd, 0);
    pollfd p{fd, POLLOUT, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0);
    // Once the logger reads, the descriptor becomes writable and the caller's
    // next send moves the queue on.
    auto first = logger.take();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(poll(&p, 1, 60000), 1);
    auto rest = pump(logger);
    EXPECT_EQ(log_fd_async(), -1);
    // Nothing was lost: the queue was waiting, not full.
    EXPECT_EQ(first.size() + rest.size(), size_t(1 + fillers));
    EXPECT_NE(first[0].find("probe: waits"), std::string::npos);
    EXPECT_NE(rest.back().find("probe: filler " + std::to_string(fillers - 1)), std::string::npos);
}

// A stream logger: the datagram socket is refused with EPROTOTYPE, the client
// moves to a stream socket, and NUL bytes separate the records. When the
// logger hangs up, the next record goes out on a new connection.
TEST_F(log_sender, stream_logger_and_hang_up) {
    stream_logger logger(logger_path);
    time_t before = time(nullptr);
    syslog_async(LOG_INFO, "one");
    syslog_async(LOG_WARNING, "two");
    auto got = logger.take();
    time_t after = time(nullptr);
    ASSERT_EQ(got.size(), 2u);
    expect_record(got[0], {14, "syslog", "one"}, stamps(before, after));
    expect_record(got[1], {12, "syslog", "two"}, stamps(before, after));
    ASSERT_EQ(logger.connections.size(), 1u);

    logger.hang_up();
    before = time(nullptr);
    syslog_async(LOG_ERR, "three");
    syslog_async(LOG_ERR, "four");
    got = logger.take();
    after = time(nullptr);
    ASSERT_EQ(got.size(), 2u);
    expect_record(got[0], {11, "syslog", "three"}, stamps(before, after));
    expect_record(got[1], {11, "syslog", "four"}, stamps(before, after));
    EXPECT_EQ(logger.connections.size(), 1u);
}

// A logger that seems to accept every connection but never keeps one: the
// send pass gives up after a bounded number of connects, keeps the record and
// sends it once a real logger is there.
TEST_F(log_sender, logger_dropping_every_connection_cannot_hold_a_call) {
    redirect.connect_lies = 1;
    EXPECT_TRUE(returns([] { syslog_async(LOG_INFO, "kept"); }));
    EXPECT_GT(redirect.logger_connects, 0);
    EXPECT_LE(redirect.logger_connects, 64);
    EXPECT_EQ(log_fd_async(), -1);
    EXPECT_TRUE(returns([] { log_write_async(); }));

    redirect.connect_lies = 0;
    datagram_logger logger(logger_path);
    auto got = pump(logger);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find(" syslog: kept"), std::string::npos);
}

// However the logger behaves, no call waits for it, and every message is
// either delivered or counted in an overflow report.
TEST_F(log_sender, no_call_waits_for_the_logger) {
    enum class kind { absent, datagram_not_reading, stream_not_accepting, stream_not_reading };
    struct row {
        const char *name;
        kind k;
    };
    const row rows[] = {{"absent", kind::absent},
                        {"datagram logger not reading", kind::datagram_not_reading},
                        {"stream logger not accepting", kind::stream_not_accepting},
                        {"stream logger not reading", kind::stream_not_reading}};
    constexpr int messages = 400;
    const std::string filler(900, 'f');
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        std::optional<datagram_logger> datagram;
        std::optional<stream_logger> stream;
        if (r.k == kind::datagram_not_reading) datagram.emplace(logger_path);
        if (r.k == kind::stream_not_accepting || r.k == kind::stream_not_reading) stream.emplace(logger_path);
        if (r.k == kind::stream_not_reading) {
            syslog_async(LOG_INFO, "connect");
            stream->accept_waiting();
            stream->take();
        }
        EXPECT_TRUE(returns([&] {
            for (int i = 0; i < messages; ++i) {
                syslog_async(LOG_INFO, "%d %s", i, filler.c_str());
                log_write_async();
            }
        }));

        std::vector<std::string> got;
        if (stream) {
            got = pump(*stream);
        } else {
            if (!datagram) datagram.emplace(logger_path);
            got = pump(*datagram);
        }
        int delivered = 0, reported = 0, next = 0;
        for (const std::string &rec : got) {
            int lost = 0, n = -1;
            if (sscanf(rec.c_str() + 19, " syslog: async_syslog overflow: %d log entries lost", &lost) == 1) {
                reported += lost;
            } else if (sscanf(rec.c_str() + 19, " syslog: %d ", &n) == 1) {
                EXPECT_GE(n, next) << "out of order";
                next = n + 1;
                ++delivered;
            }
        }
        EXPECT_EQ(delivered + reported, messages);
        EXPECT_GT(reported, 0);  // the logger did hold the queue up
        closelog_async();
    }
}

// Records that cannot be delivered at all are given up; with LOG_CONS they go
// to the console (opened without becoming the controlling terminal) as the
// header and message with CR LF.
TEST_F(log_sender, undeliverable_records_go_to_the_console) {
    // A logger path below a regular file: the connect fails with ENOTDIR.
    const std::string file = dir + "/file";
    std::ofstream(file).flush();
    const std::string below_file = file + "/log";
    redirect.logger = below_file.c_str();

    struct row {
        const char *name;
        int options;
        size_t message_length;
        bool to_console;
    };
    const row rows[] = {{"without LOG_CONS", 0, 5, false},
                        {"with LOG_CONS", LOG_CONS, 5, true},
                        {"longest record", LOG_CONS, 3000, true}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(truncate(console_path.c_str(), 0), 0);
        redirect.console_opens = 0;
        closelog_async();
        openlog_async("probe", r.options, 0);
        const std::string message(r.message_length, 'm');
        time_t before = time(nullptr);
        syslog_async(LOG_INFO, "%s", message.c_str());
        time_t after = time(nullptr);
        const std::string console = slurp(console_path);
        if (!r.to_console) {
            EXPECT_EQ(redirect.console_opens, 0);
            EXPECT_EQ(console, "");
            continue;
        }
        EXPECT_EQ(redirect.console_opens, 1);
        EXPECT_EQ(redirect.console_flags & O_ACCMODE, O_WRONLY);
        EXPECT_TRUE(redirect.console_flags & O_NOCTTY);
        EXPECT_TRUE(redirect.console_flags & O_NONBLOCK);
        // The record less its "<14>": stamp, header, message, then CR LF in
        // place of the NUL.
        const std::string body = (" probe: " + message).substr(0, 1024 - 4 - 15 - 1);
        ASSERT_EQ(console.size(), 15 + body.size() + 2);
        EXPECT_TRUE(stamps(before, after).count(console.substr(0, 15)));
        EXPECT_EQ(console.substr(15), body + "\r\n");
    }
}

// A record given up frees its entry: after more failures than entries, the
// next message still finds one and nothing is reported lost.
TEST_F(log_sender, given_up_records_free_their_entries) {
    const std::string file = dir + "/file";
    std::ofstream(file).flush();
    const std::string below_file = file + "/log";
    redirect.logger = below_file.c_str();
    for (int i = 0; i < 12; ++i) syslog_async(LOG_INFO, "gone %d", i);

    redirect.logger = logger_path.c_str();
    datagram_logger logger(logger_path);
    syslog_async(LOG_INFO, "arrives");
    auto got = pump(logger);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find(" syslog: arrives"), std::string::npos);
}

// A missing logger is a passing condition: records wait, nothing goes to the
// console, and they are sent once the logger is there.
TEST_F(log_sender, missing_logger_keeps_records_queued) {
    openlog_async("probe", LOG_CONS, 0);
    syslog_async(LOG_INFO, "later");
    EXPECT_EQ(redirect.console_opens, 0);
    datagram_logger logger(logger_path);
    auto got = pump(logger);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find(" probe: later"), std::string::npos);
    EXPECT_EQ(slurp(console_path), "");
}

// LOG_PERROR copies each record, less its priority prefix and with a newline
// for the NUL, to standard error; the logger still gets the NUL.
TEST_F(log_sender, standard_error_copy) {
    datagram_logger logger(logger_path);
    openlog_async("probe", LOG_PERROR | LOG_PID, 0);
    const std::string err_path = dir + "/stderr";
    int saved = dup(2);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(err, 0);
    dup2(err, 2);
    time_t before = time(nullptr);
    syslog_async(LOG_NOTICE, "to both %d\n", 7);
    time_t after = time(nullptr);
    dup2(saved, 2);
    close(saved);
    close(err);

    const std::string copy = slurp(err_path);
    ASSERT_EQ(copy.size(), 15 + (" " + pid_tag("probe") + ": to both 7\n").size());
    EXPECT_TRUE(stamps(before, after).count(copy.substr(0, 15)));
    EXPECT_EQ(copy.substr(15), " " + pid_tag("probe") + ": to both 7\n");
    auto got = logger.take();
    ASSERT_EQ(got.size(), 1u);
    expect_record(got[0], {13, pid_tag("probe"), "to both 7"}, stamps(before, after));
}

// closelog_async sends what it can, closes the socket and restores ident,
// options, facility and mask; queued records stay and go out later as they
// were formatted.
TEST_F(log_sender, close_resets_settings_and_keeps_the_queue) {
    openlog_async("probe", LOG_PID | LOG_NDELAY, LOG_LOCAL1);
    setlogmask_async(LOG_UPTO(LOG_ERR));
    time_t before = time(nullptr);
    syslog_async(LOG_ERR, "kept");
    closelog_async();
    EXPECT_EQ(async_log_open(), 0);
    EXPECT_EQ(setlogmask_async(0), 0xff);

    datagram_logger logger(logger_path);
    syslog_async(LOG_INFO, "after");
    auto got = pump(logger);
    time_t after = time(nullptr);
    ASSERT_EQ(got.size(), 2u);
    expect_record(got[0], {LOG_LOCAL1 | LOG_ERR, pid_tag("probe"), "kept"}, stamps(before, after));
    expect_record(got[1], {14, "syslog", "after"}, stamps(before, after));
    EXPECT_EQ(async_log_open(), 1);
}

// After a close, the entry limit is the starting one again (or the entries
// already made): a close before any message leaves room for five.
TEST_F(log_sender, close_before_any_message_keeps_room) {
    closelog_async();
    for (int i = 0; i < 6; ++i) syslog_async(LOG_INFO, "m%d", i);
    datagram_logger logger(logger_path);
    auto got = pump(logger);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_NE(got[4].find(" syslog: m4"), std::string::npos);
    EXPECT_NE(got[5].find("async_syslog overflow: 1 log entries lost"), std::string::npos);
}

}  // namespace
