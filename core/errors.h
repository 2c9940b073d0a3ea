#pragma once
// The one error type that handlers catch and show in the error box, its kind for a failure
// of the database, which also keeps the database library's own message, and the one way an
// exception becomes the text a user is shown.

#include <QString>
#include <exception>

class AppError : public std::exception
{
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class DbError : public AppError
{
public:
    DbError(QString message, QString libraryText) : AppError(std::move(message)), m_library(std::move(libraryText)) {}
    // The database library's message alone (for SQLite e.g. "no such table: KHXX").
    const QString &library_text() const noexcept { return m_library; }

private:
    QString m_library;
};

// The text of a failure: an AppError's own message, any other exception's what() as UTF-8
// (what our code and the libraries we use put there).
inline QString error_text(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}
