// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run/cancel flag shared by a starter, its wait window and one background worker.

#include <atomic>
#include <cstdint>

namespace bildorax {

// Holds the token of the run that may go on, or 0. Each run gets a fresh token, and a worker
// only ever clears its own, so a worker that ends late can never stop a run started after it.
class RunToken {
public:
    using Token = std::uint64_t;

    // Starts a new run and returns its token; any older run is thereby told to stop.
    Token Start() {
        const Token token = ++last_;
        current_.store(token);
        return token;
    }
    // True while `token`'s run may go on.
    bool Running(Token token) const { return current_.load() == token; }
    // True while any run may go on.
    bool Active() const { return current_.load() != 0; }
    // Tells the current run to stop (the user confirmed cancelling).
    void Cancel() { current_.store(0); }
    // The worker's last action: clears the flag only when it still holds its own token.
    void Finish(Token token) { current_.compare_exchange_strong(token, 0); }

private:
    std::atomic<Token> current_{0};
    Token last_ = 0; // only the starting thread touches it
};

} // namespace bildorax
