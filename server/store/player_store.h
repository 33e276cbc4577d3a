#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "server/store/finished_game.h"
#include "server/store/stored_player.h"

namespace xq::server {

class StoreConnection;

// The players and the game archive, kept in a database between runs and shared by every room
// server on the same database. Used from the thread that opened it.
class PlayerStore {
public:
    // Opens (and creates or migrates) the store. `where` is a file path for SQLite (the default),
    // or a PostgreSQL connection: a "postgresql://user:password@host:port/dbname" URI or a
    // libpq keyword string ("host=... port=... dbname=... user=..."). Nothing, with a reason in
    // *error, when it cannot be opened or its schema is newer than this program knows.
    static std::unique_ptr<PlayerStore> open(const QString& where, QString* error);
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    // The player as stored; created on the first arrival (with `face`). Nothing when the store
    // fails or the name cannot be stored (lastError() says why).
    std::optional<StoredPlayer> enter(const QString& name, int face);
    // Nothing when the name is unknown (lastError() empty) or the store fails (lastError() says).
    std::optional<StoredPlayer> find(const QString& name);
    // One transaction: the archive row and both players' counters and scores (relative updates,
    // so that two servers finishing games of the same player at once both count). False, with a
    // reason, and nothing written when any part fails, when the game is malformed or when a
    // player has not entered.
    bool record(const FinishedGame& game, QString* error);
    // Accounts: a player whose row holds a password hash. Players stored before accounts have
    // none and cannot be logged in as until setPassword() gives them one.
    enum class Login { Ok, WrongPassword, NoSuchAccount, NoPasswordYet, Failed };
    // A new account starting at 1000, as enter() makes a player. False, with a reason, when the
    // name is taken or cannot be stored, the password cannot be one, or the store fails.
    bool createAccount(const QString& name, const QString& password, int face, QString* error);
    // A new password for a stored player (an account or one from before accounts). False, with a
    // reason, for an unknown name, a password that cannot be one, or a failing store.
    bool setPassword(const QString& name, const QString& password, QString* error);
    // Whether the password opens the name's account; Failed leaves the reason in lastError().
    Login checkPassword(const QString& name, const QString& password);

    // -1 when it cannot be read.
    int schemaVersion();
    qint64 archivedGames();
    // The newest `count` archived games, newest first (for tests, tools and the hall).
    std::vector<FinishedGame> recentGames(int count);
    bool isPostgres() const;
    // Why the last enter(), find(), archivedGames() or recentGames() came back empty.
    QString lastError() const { return lastError_; }

private:
    enum class Attempt { Done, Failed, FailedBeforeCommit };
    explicit PlayerStore(std::unique_ptr<StoreConnection> connection);
    // Why a name cannot be stored (empty, or a NUL PostgreSQL cannot hold); empty when it can.
    static QString nameProblem(const QString& name);
    std::optional<StoredPlayer> findOnce(const QString& name);
    std::optional<StoredPlayer> enterOnce(const QString& name, int face);
    Attempt recordOnce(const FinishedGame& game, QString* error);
    std::optional<bool> createOnce(const QString& name, const QByteArray& hash, int face);
    std::optional<bool> setHashOnce(const QString& name, const QByteArray& hash);
    std::optional<std::optional<QByteArray>> storedHashOnce(const QString& name);

    std::unique_ptr<StoreConnection> connection_;
    QString lastError_;
};

}  // namespace xq::server
