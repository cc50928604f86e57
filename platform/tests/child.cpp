// A small child program for the process tests.
//   child out TEXT          writes TEXT to stdout (no newline) and exits 0
//   child err TEXT          writes TEXT to stderr and exits 0
//   child exit N            exits with N
//   child args ...          prints each argument on its own line as [arg]
//   child pwd               prints the current folder
//   child stdin             prints how many bytes standard input gave
//   child sleep MS          sleeps
//   child grandchild MS     starts a grandchild that keeps the pipe open for MS
//                           milliseconds, prints "started" and sleeps as long
//   child ignore-term MS    ignores SIGTERM and sleeps
//   child pgid              prints its process group
//   child ignored           prints the numbers of the ending signals it was
//                           started with ignored (a line, possibly empty)
//   child fork MS           starts a grandchild that keeps the pipe open for MS
//                           milliseconds and goes on at once
//   child noterm            ignores SIGTERM from here on
//   child mark PATH         writes its process group into the file PATH (which
//                           tells a test it got there)
// Commands may follow one another: child out a exit 3
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string cmd = argv[i];
        const char* arg = i + 1 < argc ? argv[i + 1] : "";
        if (cmd == "out") {
            std::fputs(arg, stdout);
            std::fflush(stdout);
            ++i;
        } else if (cmd == "err") {
            std::fputs(arg, stderr);
            std::fflush(stderr);
            ++i;
        } else if (cmd == "exit") {
            std::fflush(stdout);
            return std::atoi(arg);
        } else if (cmd == "args") {
            for (int k = i + 1; k < argc; ++k) std::printf("[%s]\n", argv[k]);
            return 0;
        } else if (cmd == "pwd") {
            char buf[4096];
            if (getcwd(buf, sizeof buf)) std::puts(buf);
        } else if (cmd == "stdin") {
            char buf[256];
            ssize_t n = read(0, buf, sizeof buf);
            std::printf("%zd\n", n);
            std::fflush(stdout);
        } else if (cmd == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg)));
            ++i;
        } else if (cmd == "grandchild") {
            int ms = std::atoi(arg);
            if (fork() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                _exit(0);
            }
            std::puts("started");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ++i;
        } else if (cmd == "fork") {
            if (fork() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg)));
                _exit(0);
            }
            ++i;
        } else if (cmd == "noterm") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (cmd == "mark") {
            const std::string part = std::string(arg) + ".part";  // whole once it is there
            if (FILE* f = std::fopen(part.c_str(), "w")) {
                std::fprintf(f, "%d\n", static_cast<int>(getpgrp()));
                std::fclose(f);
                std::rename(part.c_str(), arg);
            }
            ++i;
        } else if (cmd == "pgid") {
            std::printf("%d\n", static_cast<int>(getpgrp()));
            std::fflush(stdout);
        } else if (cmd == "ignored") {
            for (int sig : {SIGINT, SIGTERM, SIGPIPE, SIGQUIT, SIGHUP, SIGABRT, SIGXFSZ}) {
                struct sigaction now{};
                if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) std::printf("%d ", sig);
            }
            std::puts("");
            std::fflush(stdout);
        } else if (cmd == "ignore-term") {
            std::signal(SIGTERM, SIG_IGN);
            std::puts("ready");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg)));
            ++i;
        }
    }
    return 0;
}
