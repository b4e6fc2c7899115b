// Qt for the viewer's tests: one QApplication for the whole run (offscreen unless a platform is
// set), settings kept in a temporary folder instead of the user's, and a recorder of the message
// boxes the viewer would show.
#pragma once

#include "app/user_messages.h"
#include "support/transaction_bytes.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace lathmere::test {

class qt_environment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        settings_dir_ = std::make_unique<temp_dir>();
        const QString settings = QString::fromStdString(settings_dir_->path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        application_.reset();
        settings_dir_.reset();
    }

private:
    int argc_ = 1;
    char name_[16] = "lathmere-tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<temp_dir> settings_dir_;
    std::unique_ptr<QApplication> application_;
};

inline ::testing::Environment* const qt_environment_instance = ::testing::AddGlobalTestEnvironment(new qt_environment);

// The viewer's settings store for this run, emptied.
inline void reset_viewer_settings() { QSettings("Quillfen Systems", "Lathmere").clear(); }

// Runs `act` on the first widget of type T that `find` returns once it is up, while `trigger`
// blocks in it; true when that happened.
template <typename T>
bool with_blocking(const std::function<QWidget*()>& find, const std::function<void()>& trigger,
                   const std::function<void(T*)>& act) {
    bool done = false;
    QObject timers;  // pending polls end with it
    std::function<void()> poll = [&] {
        if (auto* widget = qobject_cast<T*>(find())) {
            act(widget);
            done = true;
        } else {
            QTimer::singleShot(10, &timers, poll);
        }
    };
    QTimer::singleShot(0, &timers, poll);
    trigger();
    return done;
}

// Runs `act` on the first modal dialog of type T once it is up, while `trigger` blocks in it.
template <typename T>
void with_modal(const std::function<void()>& trigger, const std::function<void(T*)>& act) {
    EXPECT_TRUE(with_blocking<T>([] { return QApplication::activeModalWidget(); }, trigger, act));
}

// Records the message boxes shown while it lives, in place of showing them.
class message_recorder {
public:
    message_recorder() {
        previous_ = app::SetMessagePresenter([this](const app::user_message& m) { messages.push_back(m); });
    }
    ~message_recorder() { app::SetMessagePresenter(previous_); }
    message_recorder(const message_recorder&) = delete;
    message_recorder& operator=(const message_recorder&) = delete;

    std::vector<app::user_message> messages;

private:
    app::message_presenter previous_;
};

}  // namespace lathmere::test
