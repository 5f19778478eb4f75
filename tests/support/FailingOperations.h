// A double of the system's file operations for the replaces' tests: each
// call goes to the real ones, but one chosen call fails, so that a test can
// show what every failing step leaves behind.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/PathInfo.h"
#include "platform/ReplaceOperations.h"

namespace nettoyer::test_support {

enum class Op { None, Read, Create, Write, Flush, Link, Rename, FlushFolder, Remove, Entry, Info, SameFile, SameBytes, List };

// The system's operations, except that the `occurrence`-th call of `op`
// fails (a write after writing half its bytes, as on a full disk), that
// without `links` the file system has no hard links, and that without
// `exchanges` it cannot swap two names in one step.
class FailingOperations final : public ReplaceOperations {
public:
    FailingOperations(Op op, int occurrence, bool links, bool exchanges = true)
        : op_(op), occurrence_(occurrence), links_(links), exchanges_(exchanges) {}

    // Counts a call of `op`; true when it is the one to fail.
    bool due(Op op) { return op == op_ && ++calls_[op] == occurrence_; }

    std::string read(const std::u16string& path) override {
        if (due(Op::Read)) throw InOutError("injected: cannot read");
        return real_->read(path);
    }
    std::unique_ptr<NewFile> create_new(const std::u16string& path, const FileModel& model) override;
    Entry entry(const std::u16string& path) override {
        if (due(Op::Entry)) throw FileOpenError("injected: cannot examine");
        return real_->entry(path);
    }
    PathInfo info(const std::u16string& path) override {
        if (due(Op::Info)) throw FileOpenError("injected: cannot examine");
        return real_->info(path);
    }
    bool same_file(const std::u16string& file, const std::u16string& other) override {
        if (due(Op::SameFile)) throw FileOpenError("injected: cannot compare");
        return real_->same_file(file, other);
    }
    bool same_bytes(const std::u16string& file, const std::u16string& other) override {
        if (due(Op::SameBytes)) throw InOutError("injected: cannot read to compare");
        return real_->same_bytes(file, other);
    }
    std::vector<std::u16string> list_folder(const std::u16string& folder) override {
        if (due(Op::List)) throw FileOpenError("injected: cannot list");
        return real_->list_folder(folder);
    }
    bool hard_link(const std::u16string& existing, const std::u16string& link) override {
        if (!links_) return false;
        if (due(Op::Link)) throw InOutError("injected: cannot link");
        return real_->hard_link(existing, link);
    }
    void rename_over(const std::u16string& from, const std::u16string& to) override {
        if (due(Op::Rename)) throw InOutError("injected: cannot rename");
        real_->rename_over(from, to);
    }
    bool exchange(const std::u16string& first, const std::u16string& second) override {
        return exchanges_ && real_->exchange(first, second);
    }
    void flush_folder(const std::u16string& path) override {
        if (due(Op::FlushFolder)) throw InOutError("injected: cannot flush the folder");
        real_->flush_folder(path);
    }
    void remove(const std::u16string& path) override {
        if (due(Op::Remove)) throw InOutError("injected: cannot remove");
        real_->remove(path);
    }

private:
    const std::unique_ptr<ReplaceOperations> real_ = system_replace_operations();
    Op op_;
    int occurrence_;
    bool links_;
    bool exchanges_;
    std::map<Op, int> calls_;
};

class FailingFile final : public NewFile {
public:
    FailingFile(std::unique_ptr<NewFile> real, FailingOperations& operations)
        : real_(std::move(real)), operations_(operations) {}
    void write(std::string_view bytes) override {
        if (operations_.due(Op::Write)) {
            real_->write(bytes.substr(0, bytes.size() / 2));
            throw InOutError("injected: No space left on device");
        }
        real_->write(bytes);
    }
    void flush() override {
        if (operations_.due(Op::Flush)) throw InOutError("injected: cannot flush");
        real_->flush();
    }

private:
    std::unique_ptr<NewFile> real_;
    FailingOperations& operations_;
};

inline std::unique_ptr<NewFile> FailingOperations::create_new(const std::u16string& path, const FileModel& model) {
    if (due(Op::Create)) throw InOutError("injected: cannot create");
    std::unique_ptr<NewFile> file = real_->create_new(path, model);
    return file ? std::make_unique<FailingFile>(std::move(file), *this) : nullptr;
}

}  // namespace nettoyer::test_support
