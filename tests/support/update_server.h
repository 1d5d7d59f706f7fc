// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stand-in for the program's server inside the test process: login.php
// (both steps), RecordKeeper.php and an installer download, answering from
// scripts the test sets and recording what the program sent. Plus a
// recorder of error-log lines.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/error_log.h"
#include "support/local_http_server.h"

namespace pw::test {

// Plays the server side of the login and record-keeping exchange from replies a test sets, and
// keeps copies of what came in. One handler serves both login steps, telling them apart by
// LoginType and taking replies from a queue for each step; the other records a post and gives the
// current fixed answer. Handlers run on the server's threads, so the queues, the answer and the
// records share one mutex, and a test may set replies or read records while requests arrive.
// LogRecorder works apart from this: it puts its own log in the global place and copies the lines
// that log reports.
struct Reply {
    int status = 200;
    std::string body;
};

// One record type serves all three kinds of request, so fields that do not belong to a kind stay
// empty: a step 1 record has no loginId or body, a post has no machine or loginId.
struct SentRequest {
    std::string version;  // "HTTP/1.0"
    std::string referer;
    std::string userAgent;
    std::string contentType;
    std::string machine;  // step 1: PWMachine
    std::string loginId;  // step 2: PWLoginId, decoded
    std::string body;     // the post, as sent
};

class UpdateServer {
  public:
    static constexpr const char* kScripts = "/pw/";

    UpdateServer() {
        // Both handlers capture this, so the object has to stay where it was built. The mutex
        // member already rules out copying and moving it.
        http.Get(std::string(kScripts) + "login.php",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     std::lock_guard lock(mutex_);
                     SentRequest sent = Sent(req);
                     // Anything but exactly "1" is taken as step 1, also a request without the
                     // parameter, for which get_param_value gives an empty string.
                     const bool step2 = req.get_param_value("LoginType") == "1";
                     Reply reply;
                     if (step2) {
                         sent.loginId = req.get_param_value("PWLoginId");
                         step2_.push_back(sent);
                         // The request is stored and its reply taken under the same lock, so with
                         // concurrent requests the order of the records is the order in which the
                         // replies went out.
                         reply = Next(step2Replies_, Reply{200, "OK"});
                     } else {
                         sent.machine = req.get_param_value("PWMachine");
                         step1_.push_back(sent);
                         reply = Next(step1Replies_, Reply{200, "4711"});
                     }
                     res.status = reply.status;
                     res.set_content(reply.body, "text/plain");
                 });
        http.Post(std::string(kScripts) + "RecordKeeper.php",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      std::lock_guard lock(mutex_);
                      SentRequest sent = Sent(req);
                      sent.body = req.body;
                      posts_.push_back(sent);
                      // The answer is read and not used up, so it holds for later posts until
                      // Answer replaces it.
                      res.status = postReply_.status;
                      res.set_content(postReply_.body, "text/xml");
                  });
    }

    // The replies of the next step-1 and step-2 requests, in order; once
    // used up, step 1 answers "4711" and step 2 "OK".
    void Step1(std::vector<Reply> replies) {
        std::lock_guard lock(mutex_);
        // Replaces what is left of an earlier script instead of adding to it.
        step1Replies_.assign(replies.begin(), replies.end());
    }
    void Step2(std::vector<Reply> replies) {
        std::lock_guard lock(mutex_);
        step2Replies_.assign(replies.begin(), replies.end());
    }
    // The answer to every post.
    void Answer(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        postReply_ = {status, std::move(body)};
    }

    // Returns a copy made under the lock, so the caller can walk through it while the server goes
    // on adding records.
    std::vector<SentRequest> Step1Sent() const {
        std::lock_guard lock(mutex_);
        return step1_;
    }
    std::vector<SentRequest> Step2Sent() const {
        std::lock_guard lock(mutex_);
        return step2_;
    }
    std::vector<SentRequest> Posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    // Counts the two login steps and the posts. Requests to routes a test adds to http itself,
    // such as a download, leave no record and are not in the sum.
    size_t RequestCount() const {
        std::lock_guard lock(mutex_);
        return step1_.size() + step2_.size() + posts_.size();
    }

    // The base address as the FeatureServer setting holds it.
    std::string Base() const { return http.BaseUrl(); }

    LocalHttpServer http;

  private:
    static SentRequest Sent(const httplib::Request& req) {
        SentRequest sent;
        sent.version = req.version;
        sent.referer = req.get_header_value("Referer");
        sent.userAgent = req.get_header_value("User-Agent");
        sent.contentType = req.get_header_value("Content-Type");
        return sent;
    }
    // The caller must hold mutex_, as the queue is changed here. With two replies set by Step1,
    // the first two requests take them and the third gets the fallback "4711".
    static Reply Next(std::deque<Reply>& queue, Reply fallback) {
        if (queue.empty()) return fallback;
        Reply reply = queue.front();
        queue.pop_front();
        return reply;
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::deque<Reply> step1Replies_;
    std::deque<Reply> step2Replies_;
    Reply postReply_{200, "<VERSION>2.0.0.6</VERSION><COMPLETED>1</COMPLETED>"};
    std::vector<SentRequest> step1_;
    std::vector<SentRequest> step2_;
    std::vector<SentRequest> posts_;
};

struct LoggedLine {
    std::string message;
    int level = 0;
    std::string location;
    bool operator==(const LoggedLine&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to show lines when a comparison fails.
inline void PrintTo(const LoggedLine& l, std::ostream* os) {
    *os << "{\"" << l.message << "\", " << l.level << ", " << l.location << "}";
}

// Installs an error log for its lifetime and keeps every line shown.
class LogRecorder : public ErrorLogListener {
  public:
    LogRecorder() {
        // Without this, listeners do not hear of extended debug lines.
        log_.SetShowExtendedDebug(true);
        log_.AddListener(this);
        // Must be read before the next line overwrites the global pointer. Nested recorders have
        // to end in reverse order, or the wrong log is put back.
        previous_ = TheErrorLog();
        SetTheErrorLog(&log_);
    }
    ~LogRecorder() override {
        // The global pointer goes back first, so that new lines no longer reach log_, which is
        // about to be destroyed.
        SetTheErrorLog(previous_);
        log_.RemoveListener(this);
    }
    void OnLogLine(const LogLine& line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back({line.message, line.level, line.location});
    }
    std::vector<LoggedLine> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<LoggedLine> Errors() const {
        std::vector<LoggedLine> out;
        // Lines() takes the lock and hands over a copy. Locking mutex_ here as well would lock it
        // twice on one thread, which std::mutex does not allow.
        for (const LoggedLine& l : Lines()) {
            if (l.level == kLogError) out.push_back(l);
        }
        return out;
    }

  private:
    ErrorLog log_{""};
    ErrorLog* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<LoggedLine> lines_;
};

}  // namespace pw::test
