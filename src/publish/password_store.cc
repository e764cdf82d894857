/*
 * Keeps FTP passwords in the desktop secret store and settles what becomes of the "Remember
 * password" flag when the store fails. Three wrappers store, look up and clear one entry through
 * libsecret; TakeFtpPassword, for a record just loaded, and RememberFtpPassword, for one just
 * edited, choose between them. The key is the exact server and user text in the record, so a
 * record must be in the same normalised form on saving and on lookup, or the entry is not found.
 */
#include "publish/password_store.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>

namespace tamo {
namespace {

// The attribute names here must match those passed in the store, lookup and clear calls. The entry
// with a null name ends the list.
const SecretSchema* FtpSchema() {
  static const SecretSchema schema = {"org.tamo.FtpLogin",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

struct ErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
// Memory from a lookup goes back through secret_password_free, which overwrites the password
// before releasing it.
struct SecretDeleter {
  void operator()(gchar* s) const { secret_password_free(s); }
};

// Takes ownership of the GError and frees it on return. A null pointer is accepted and reported as
// "unknown error".
Error StoreError(GError* raw) {
  std::unique_ptr<GError, ErrorDeleter> error(raw);
  std::string detail = error && error->message ? error->message : "unknown error";
  return Error{std::string(kNoSecretStoreText) + " (" + detail + ")"};
}

}  // namespace

Status StoreFtpPassword(std::string_view server, std::string_view user, std::string_view password) {
  // libsecret wants NUL-terminated strings, which a string_view does not promise, hence the
  // copies.
  std::string s(server), u(user), p(password);
  std::string label = "Tamo FTP password for " + u + "@" + s;
  GError* error = nullptr;
  gboolean ok =
      secret_password_store_sync(FtpSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), p.c_str(),
                                 nullptr, &error, "server", s.c_str(), "user", u.c_str(), nullptr);
  std::fill(p.begin(), p.end(), '\0');
  if (!ok) return StoreError(error);
  return Status::Ok();
}

Result<std::optional<std::string>> LookupFtpPassword(std::string_view server,
                                                     std::string_view user) {
  std::string s(server), u(user);
  GError* error = nullptr;
  std::unique_ptr<gchar, SecretDeleter> found(secret_password_lookup_sync(
      FtpSchema(), nullptr, &error, "server", s.c_str(), "user", u.c_str(), nullptr));
  // A null result means either failure or no entry, so the error has to be tested before the
  // result is.
  if (error) return StoreError(error);
  if (!found) return std::optional<std::string>();
  return std::optional<std::string>(std::string(found.get()));
}

Status ForgetFtpPassword(std::string_view server, std::string_view user) {
  std::string s(server), u(user);
  GError* error = nullptr;
  secret_password_clear_sync(FtpSchema(), nullptr, &error, "server", s.c_str(), "user", u.c_str(),
                             nullptr);
  // The call's return value is not used, since it is also false when nothing matched; the error
  // pointer alone marks a failure.
  if (error) return StoreError(error);
  return Status::Ok();
}

LoadedFtpPassword TakeFtpPassword(FtpSettings& settings) {
  LoadedFtpPassword out;
  out.password = UnscrambledPassword(settings);
  // Zeroed after the clear text is taken and before the first return, so the record leaves here
  // without a password on every path.
  std::fill(std::begin(settings.password), std::end(settings.password), '\0');
  if (!(settings.flags & kFtpRememberPassword)) return out;
  std::string_view server = FieldText(settings.server);
  std::string_view user = FieldText(settings.user_name);
  // A password found in the record wins over one in the store and replaces it. If storing fails,
  // the caller still gets it for this session.
  if (!out.password.empty()) {
    if (!StoreFtpPassword(server, user, out.password).ok()) {
      settings.flags &= ~kFtpRememberPassword;
      out.store_missing = true;
    }
    return out;
  }
  // A lookup that works but finds nothing leaves the flag set and returns an empty password
  // without store_missing; a failed lookup clears the flag.
  auto found = LookupFtpPassword(server, user);
  if (!found.ok()) {
    settings.flags &= ~kFtpRememberPassword;
    out.store_missing = true;
  } else if (found->has_value()) {
    out.password = **found;
  }
  return out;
}

Status RememberFtpPassword(FtpSettings& settings, std::string_view password) {
  std::string_view server = FieldText(settings.server);
  std::string_view user = FieldText(settings.user_name);
  Status st = (settings.flags & kFtpRememberPassword) ? StoreFtpPassword(server, user, password)
                                                      : ForgetFtpPassword(server, user);
  // After a failed forget the flag was already clear, so this changes something just for a failed
  // store.
  if (!st.ok()) settings.flags &= ~kFtpRememberPassword;
  return st;
}

}  // namespace tamo
