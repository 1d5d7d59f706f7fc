// SPDX-License-Identifier: GPL-3.0-or-later
// Certificates are checked on every https request: a test authority made
// here signs the server certificates, and only a chain up to a trusted
// authority, for the right host and within its dates, is accepted.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/engine/http_client.h"
#include "engine_fixture.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

namespace pw {
namespace {

using test::LocalHttpServer;

// Issues short-lived certificates with OpenSSL and checks which of them the HTTP client and the
// feed engine accept. TestAuthority signs itself first, writes its certificate to disk, and then
// issues server identities as pairs of PEM files that a local TLS server loads. A client trusts
// that authority only after being given its file. Refused connections must fail before the page is
// requested, so the tests look at the server's hit count as well as at the error. The unique_ptr
// aliases free the OpenSSL objects when they go out of scope.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Builds the extension from OpenSSL's configuration syntax, such as "critical,CA:TRUE". A failed
// assertion leaves only this helper, so the caller goes on with a certificate that lacks the
// extension, though the test is marked failed.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    ASSERT_NE(ext, nullptr) << value;
    // The certificate takes a copy, so the extension made here must still be freed. Position -1
    // appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `key`, signed by `issuerKey` under `issuer`'s name (or
// by itself when issuer is null), valid from `fromSeconds` to `toSeconds`
// around now.
Cert MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
              const char* altName, bool authority, long fromSeconds, long toSeconds) {
    // Shared by all calls, so that certificates from the same issuer get different serial numbers.
    static long serial = 1;
    Cert cert(X509_new());
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toSeconds);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own signer. Its subject has to be filled in before this
    // point, because the issuer name is copied from it.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (authority) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // A server certificate may not sign others, and the host is matched against altName, which
        // must not be null on this branch.
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, altName);
    }
    // Signing comes last because the signature covers all the fields and extensions set above. The
    // call returns the signature's size, or 0 on failure.
    EXPECT_GT(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()), 0);
    return cert;
}

// Writes the key as well when keyFile is given, and then key must not be null. The key is stored
// without a passphrase, so a server can load it unattended.
void WritePem(const std::string& certFile, X509* cert, const std::string& keyFile = {},
              EVP_PKEY* key = nullptr) {
    BIO* out = BIO_new_file(certFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(PEM_write_bio_X509(out, cert), 1);
    BIO_free(out);
    if (keyFile.empty()) return;
    out = BIO_new_file(keyFile.c_str(), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
    BIO_free(out);
}

constexpr long kDay = 24 * 3600;

// A test authority in <folder>/ca.pem and a way to issue server identities.
class TestAuthority {
  public:
    // The key must exist before the certificate, which is signed with it. Passing no issuer makes
    // the authority self-signed, valid from a day ago until a day from now.
    explicit TestAuthority(const test::TempHome& folder) : folder_(folder) {
        key_.reset(EVP_EC_gen("P-256"));
        cert_ = MakeCert(key_.get(), "Pagewren Test Authority", nullptr, nullptr, nullptr, true,
                         -kDay, kDay);
        WritePem(CaFile(), cert_.get());
    }
    std::string CaFile() const { return folder_ / "ca.pem"; }

    enum class Kind { Trusted, WrongHost, Expired, SelfSigned };
    // Writes <name>.pem and <name>.key; returns the certificate file.
    std::string Issue(const std::string& name, Kind kind) const {
        Key key(EVP_EC_gen("P-256"));
        const bool self = kind == Kind::SelfSigned;
        const char* alt = kind == Kind::WrongHost ? "DNS:example.org" : "IP:127.0.0.1";
        // An expired certificate was valid from three days ago to two days ago; the others run
        // from yesterday to tomorrow, which leaves room for clock differences.
        const long from = kind == Kind::Expired ? -3 * kDay : -kDay;
        const long to = kind == Kind::Expired ? -2 * kDay : kDay;
        // For SelfSigned both issuer and issuer key are null, so the certificate signs itself. Its
        // address and dates are still right, which leaves the missing chain as the one reason to
        // refuse it.
        Cert cert = MakeCert(key.get(), "127.0.0.1", self ? nullptr : cert_.get(),
                             self ? nullptr : key_.get(), alt, false, from, to);
        WritePem(folder_ / (name + ".pem"), cert.get(), folder_ / (name + ".key"), key.get());
        return folder_ / (name + ".pem");
    }

  private:
    // Held by reference: the folder has to outlive the authority.
    const test::TempHome& folder_;
    Key key_;
    Cert cert_;
};

TEST(HttpsVerification, AcceptsOnlyACertificateOfATrustedAuthorityForTheHostAndInDate) {
    test::TempHome folder;
    TestAuthority authority(folder);
    struct Case {
        const char* name;
        TestAuthority::Kind kind;
        bool trustTheAuthority;
        bool ok;
    };
    using Kind = TestAuthority::Kind;
    // Each refused case differs from the accepted one in a single respect, so a failure points at
    // the check concerned.
    const std::vector<Case> cases = {
        {"signed by the trusted authority", Kind::Trusted, true, true},
        {"the same, system store only", Kind::Trusted, false, false},
        {"self-signed", Kind::SelfSigned, true, false},
        {"for another host", Kind::WrongHost, true, false},
        {"expired", Kind::Expired, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset of c within the vector gives its index, so the files are named server0 to
        // server4. This works only while c is a reference into cases.
        const std::string name = std::string("server") + std::to_string(&c - cases.data());
        const std::string certFile = authority.Issue(name, c.kind);
        LocalHttpServer server(certFile, folder / (name + ".key"));
        server.Serve("/page", "private page");

        HttpClient client;
        if (c.trustTheAuthority) client.SetTrustedAuthorities(authority.CaFile());
        std::string body;
        HttpRequest request;
        request.url = server.Url("/page");
        HttpResult r = client.Get(request, body);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (c.ok) {
            EXPECT_EQ(body, "private page");
            continue;
        }
        EXPECT_EQ(r.failure, HttpFailure::Network);
        EXPECT_NE(FindNoCase(r.error, "certificate"), std::string::npos) << r.error;
        EXPECT_EQ(body, "");
        // The handshake fails before any HTTP is sent, so the handler must never have seen the
        // request.
        EXPECT_EQ(server.Hits("/page"), 0);
    }
}

class HttpsFeedTest : public test::EngineTest {};

TEST_F(HttpsFeedTest, AFeedBehindAnUntrustedCertificateLogsACertificateErrorAndSavesNothing) {
    TestAuthority authority(home);
    // Self-signed is enough here, as the engine is never given the authority's file.
    const std::string certFile = authority.Issue("feed", TestAuthority::Kind::SelfSigned);
    LocalHttpServer tls(certFile, home / "feed.key");
    tls.Serve("/feed.xml", "<rss version=\"2.0\"><channel><title>T</title></channel></rss>",
              "application/rss+xml");
    AddBookmark("Secure News", BuildDownloadRssCall(tls.Url("/feed.xml")), kFileTypeFeed);
    Run();

    EXPECT_TRUE(Items().empty());
    bool certificateError = false;
    for (const LogLine& line : log.lines) {
        // Only a line of level 0 counts, so a mention of the certificate at another level would
        // not satisfy the test.
        if (line.level == 0 && FindNoCase(line.message, "certificate") != std::string::npos)
            certificateError = true;
    }
    EXPECT_TRUE(certificateError) << log.All();
    EXPECT_EQ(tls.Hits("/feed.xml"), 0);
}

}  // namespace
}  // namespace pw
