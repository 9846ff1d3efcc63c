// https over the wire: a TLS server on loopback whose certificate nobody trusts. The client
// verifies peers and hosts, so the transfer must fail and say why, never pass as a success.
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#ifdef MB_HAVE_HTTPLIB
#include "platform/net/LoopbackServer.h"

#include <filesystem>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// A fresh self-signed certificate for 127.0.0.1 and its key, written as PEM files.
struct SelfSignedCertificate
{
    // The folder has to exist before either file is opened. Members are initialized before this
    // body runs, so the path is ready although it is declared last.
    SelfSignedCertificate()
    {
        fs::create_directories(folder);
        EVP_PKEY* key = EVP_RSA_gen(2048);
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // The certificate is valid from now for 3600 s, so its dates give the client no reason to
        // refuse it.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Subject and issuer being the same name, and the key signing its own certificate, is what
        // leaves the client without a trusted issuer.
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers the serial, dates, key and names set
        // above.
        X509_sign(cert, key, EVP_sha256());
        FILE* out = std::fopen(certFile().c_str(), "w");
        PEM_write_X509(out, cert);
        std::fclose(out);
        out = std::fopen(keyFile().c_str(), "w");
        // With no cipher and no passphrase the key is written in plain PEM, which the server can
        // load without asking for a password.
        PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(out);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~SelfSignedCertificate() { fs::remove_all(folder); }
    std::string certFile() const { return (folder / "cert.pem").string(); }
    std::string keyFile() const { return (folder / "key.pem").string(); }
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("mb-https-" + std::to_string(::getpid()));
};

TEST(HttpsOnTheWire, AnUntrustedCertificateFailsTheTransferAndSaysSo)
{
    SelfSignedCertificate certificate;
    httplib::SSLServer server(certificate.certFile().c_str(), certificate.keyFile().c_str());
    // A certificate or key that did not load shows up here, before a thread exists that would need
    // joining.
    ASSERT_TRUE(server.is_valid());
    bool served = false;
    server.Get("/text", [&](const httplib::Request&, httplib::Response& r)
               {
                   served = true;
                   r.set_content("secret", "text/plain");
               });
    // Binding before the thread starts makes the port known to this thread for the URL below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // Stopping a server that is not yet running has no effect, and the join at the end would then
    // wait forever.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    eng::Runtime runtime;
    auto request = runtime.Service<eng::HttpClient>().Get("https://127.0.0.1:" + std::to_string(port) + "/text");
    // The checks from here on are EXPECT, so a failure still reaches the stop and join; leaving
    // with a joinable std::thread would end the process.
    EXPECT_TRUE(nettest::StepUntilReal(runtime, [&] { return request->done(); }));
    EXPECT_FALSE(request->ok());
    EXPECT_EQ(request->text(), "");
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    EXPECT_FALSE(served) << "the handshake must stop before any request is sent";

    server.stop();
    thread.join();
}

} // namespace
#endif
