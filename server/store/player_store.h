#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "server/running_game.h"
#include "server/store/finished_game.h"
#include "server/store/stored_player.h"

class QSqlQuery;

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

    // Names compare by nameKey(): a look-alike of a stored name finds that player (the exact
    // name first, and a player whose key is unset only by his exact name).

    // The player as stored; created on the first arrival (with `face`) when newNameProblem()
    // allows the name. Nothing when the store fails or the name cannot be stored (lastError()
    // says why).
    std::optional<StoredPlayer> enter(const QString& name, int face);
    // Nothing when the name is unknown (lastError() empty) or the store fails (lastError() says).
    std::optional<StoredPlayer> find(const QString& name);
    // One transaction: the archive row and both players' counters and scores (relative updates,
    // so that two servers finishing games of the same player at once both count). The names are
    // the stored ones, exactly. False, with a reason, and nothing written when any part fails,
    // when the game is malformed or when a player has not entered.
    bool record(const FinishedGame& game, QString* error);
    // record() for a result that may have been committed already (its answer lost with the
    // connection, or kept in a file over a restart): a game archived with the same end, table and
    // names is not counted again. Refused: the game can never be stored as it is (malformed, a
    // player not stored); Failed: the store did not take it now and may later.
    enum class Recorded { Stored, AlreadyStored, Refused, Failed };
    Recorded recordOnce(const FinishedGame& game, QString* error);
    // Accounts: a player whose row holds a password hash. Players stored before accounts have
    // none and cannot be logged in as until setPassword() gives them one.
    enum class Login { Ok, WrongPassword, NoSuchAccount, NoPasswordYet, Failed };
    // NameTaken: that very name is stored; NameConfusable: a name that looks the same is (it is
    // in *error); NameRefused: newNameProblem() refuses it; PasswordRefused: passwordProblem()
    // does. *error says why for every result but Created.
    enum class Registration {
        Created,
        NameTaken,
        NameConfusable,
        NameRefused,
        PasswordRefused,
        Failed
    };
    // A new account starting at 1000, as enter() makes a player.
    Registration createAccount(const QString& name, const QString& password, int face,
                               QString* error);
    // A new password for a stored player (an account or one from before accounts), and in
    // *storedName the name it was stored under. False, with a reason, for an unknown name, a
    // password that cannot be one, or a failing store.
    bool setPassword(const QString& name, const QString& password, QString* error,
                     QString* storedName = nullptr);
    // Whether the password opens the name's account, and in *storedName (when found) the name it
    // is stored under; Failed leaves the reason in lastError(). As slow for an unknown name as
    // for a known one.
    Login checkPassword(const QString& name, const QString& password,
                        QString* storedName = nullptr);

    // The same steps for a caller that hashes and checks passwords on threads of its own (they
    // are slow on purpose), with the store kept to its thread.
    struct StoredHash {
        QString name;
        QByteArray hash;  // empty: a player from before accounts
    };
    // The player the name finds (by its key) with his hash; nothing inside for an unknown name,
    // nothing at all when the store fails (lastError() says why).
    std::optional<std::optional<StoredHash>> storedHash(const QString& name);
    // createAccount() with the hash already made.
    Registration createAccountWithHash(const QString& name, const QByteArray& hash, int face,
                                       QString* error);
    // setPassword() with the hash already made.
    bool setPasswordHash(const QString& name, const QByteArray& hash, QString* error);

    // Games in progress, kept so that a restarted room can go on with them. `room` tells apart
    // the rooms that share a database. One transaction: the games written over the ones kept for
    // their tables, and the tables in `ended` forgotten. False, with a reason, and nothing
    // written when any part fails.
    bool keepRunningGames(const QString& room, const std::vector<RunningGame>& games,
                          const std::vector<int>& ended, QString* error);
    // The room's kept games, by table; nothing when the store fails (lastError() says why).
    std::optional<std::vector<RunningGame>> runningGames(const QString& room);

    // -1 when it cannot be read.
    int schemaVersion();
    qint64 archivedGames();
    // The newest `count` archived games, newest first (for tests, tools and the hall).
    std::vector<FinishedGame> recentGames(int count);
    bool isPostgres() const;
    // Closes the connection. An SQLite file gets its write-ahead log written back into it first,
    // so that the file alone holds everything; empty, or what went wrong.
    QString close();
    // Why the last enter(), find(), archivedGames() or recentGames() came back empty.
    QString lastError() const { return lastError_; }

private:
    enum class Attempt { Done, Failed, FailedBeforeCommit, Refused, AlreadyStored };
    explicit PlayerStore(std::unique_ptr<StoreConnection> connection);
    // Why a name cannot be looked up (empty, or a NUL PostgreSQL cannot hold); empty when it can.
    static QString nameProblem(const QString& name);
    // The one row the name finds, with `columns` first and the row's name after them: executed
    // and on its row, or null with lastError_ set (empty when no row is found).
    QSqlQuery* lookUp(const QString& columns, const QString& name);
    std::optional<StoredPlayer> findOnce(const QString& name);
    std::optional<StoredPlayer> enterOnce(const QString& name, int face);
    Attempt tryRecord(const FinishedGame& game, bool unlessArchived, QString* error);
    // Why the game cannot be stored at all; empty when it can.
    static QString gameProblem(const FinishedGame& game);
    // Nothing when the store fails; else Created, NameTaken or NameConfusable (*clash names the
    // stored name for the last two).
    std::optional<Registration> createOnce(const QString& name, const QByteArray& hash, int face,
                                           QString* clash);
    std::optional<Registration> clashOnce(const QString& name, QString* clash);
    // The stored name of the row changed; empty when none was.
    std::optional<QString> setHashOnce(const QString& name, const QByteArray& hash);
    std::optional<std::optional<StoredHash>> storedHashOnce(const QString& name);
    Attempt keepRunningOnce(const QString& room, const std::vector<RunningGame>& games,
                            const std::vector<int>& ended, QString* error);

    std::unique_ptr<StoreConnection> connection_;
    QString lastError_;
};

}  // namespace xq::server
