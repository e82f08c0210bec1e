package org.veltrin.glyphmoor.shell;

import java.io.IOException;
import java.io.InputStream;
import java.net.Socket;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.CertPathBuilderException;
import java.security.cert.CertPathValidatorException;
import java.security.cert.Certificate;
import java.security.cert.CertificateException;
import java.security.cert.CertificateExpiredException;
import java.security.cert.CertificateFactory;
import java.security.cert.CertificateNotYetValidException;
import java.security.cert.X509Certificate;
import javax.net.ssl.SSLContext;
import javax.net.ssl.SSLEngine;
import javax.net.ssl.TrustManager;
import javax.net.ssl.TrustManagerFactory;
import javax.net.ssl.X509ExtendedTrustManager;

/**
 * Whom wss:// trusts: the system's authorities, and a private one given with --ca (PEM). The
 * server's name is checked by the client either way; nothing here turns a check off. Also the
 * words a player reads when a certificate is refused.
 */
final class CertificateTrust {
    private CertificateTrust() {}

    /** A TLS context trusting the system's authorities and those in `caFile`. */
    static SSLContext withAuthority(Path caFile) throws IOException, GeneralSecurityException {
        KeyStore own = KeyStore.getInstance(KeyStore.getDefaultType());
        own.load(null, null);
        try (InputStream in = Files.newInputStream(caFile)) {
            int index = 0;
            for (Certificate certificate : CertificateFactory.getInstance("X.509")
                    .generateCertificates(in)) {
                own.setCertificateEntry("ca" + index++, certificate);
            }
            if (index == 0) {
                throw new CertificateException("no PEM certificate in " + caFile);
            }
        }
        X509ExtendedTrustManager system = trustManagerOf(null);
        X509ExtendedTrustManager privateOne = trustManagerOf(own);
        SSLContext context = SSLContext.getInstance("TLS");
        context.init(null, new TrustManager[] {new Either(privateOne, system)}, null);
        return context;
    }

    private static X509ExtendedTrustManager trustManagerOf(KeyStore store)
            throws GeneralSecurityException {
        TrustManagerFactory factory =
                TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
        factory.init(store);
        for (TrustManager manager : factory.getTrustManagers()) {
            if (manager instanceof X509ExtendedTrustManager extended) {
                return extended;
            }
        }
        throw new GeneralSecurityException("no X.509 trust manager");
    }

    /**
     * The player's words for a failed attempt caused by a refused certificate, or null when the
     * failure was something else (the link, the server).
     */
    static String describeRefusal(Throwable failure) {
        boolean refused = false;
        for (Throwable cause = failure; cause != null; cause = cause.getCause()) {
            if (cause instanceof CertificateExpiredException) {
                return "The server's certificate has expired";
            }
            if (cause instanceof CertificateNotYetValidException) {
                return "The server's certificate is not valid yet";
            }
            if (cause instanceof CertPathBuilderException
                    || cause instanceof CertPathValidatorException) {
                return "The server's certificate is not from anyone trusted";
            }
            String message = String.valueOf(cause.getMessage());
            if (cause instanceof CertificateException && (message.startsWith("No name matching")
                    || message.startsWith("No subject alternative"))) {
                return "The server's certificate is for another address";
            }
            refused = refused || cause instanceof CertificateException;
        }
        return refused ? "The server's certificate was refused" : null;
    }

    /** Trusted when either manager trusts it; the name checks are each manager's own. */
    private static final class Either extends X509ExtendedTrustManager {
        private final X509ExtendedTrustManager first;
        private final X509ExtendedTrustManager second;

        Either(X509ExtendedTrustManager first, X509ExtendedTrustManager second) {
            this.first = first;
            this.second = second;
        }

        private interface Check {
            void run(X509ExtendedTrustManager manager) throws CertificateException;
        }

        private void either(Check check) throws CertificateException {
            try {
                check.run(first);
            } catch (CertificateException refusedByFirst) {
                try {
                    check.run(second);
                } catch (CertificateException refusedBySecond) {
                    // The private authority's reason tells a name that does not
                    // match from a chain nobody trusts; the system's says the latter.
                    throw refusedByFirst;
                }
            }
        }

        @Override
        public void checkServerTrusted(X509Certificate[] chain, String auth, SSLEngine engine)
                throws CertificateException {
            either(manager -> manager.checkServerTrusted(chain, auth, engine));
        }

        @Override
        public void checkServerTrusted(X509Certificate[] chain, String auth, Socket socket)
                throws CertificateException {
            either(manager -> manager.checkServerTrusted(chain, auth, socket));
        }

        @Override
        public void checkServerTrusted(X509Certificate[] chain, String auth)
                throws CertificateException {
            either(manager -> manager.checkServerTrusted(chain, auth));
        }

        @Override
        public void checkClientTrusted(X509Certificate[] chain, String auth, SSLEngine engine)
                throws CertificateException {
            throw new CertificateException("the shell takes no client certificates");
        }

        @Override
        public void checkClientTrusted(X509Certificate[] chain, String auth, Socket socket)
                throws CertificateException {
            throw new CertificateException("the shell takes no client certificates");
        }

        @Override
        public void checkClientTrusted(X509Certificate[] chain, String auth)
                throws CertificateException {
            throw new CertificateException("the shell takes no client certificates");
        }

        @Override
        public X509Certificate[] getAcceptedIssuers() {
            X509Certificate[] a = first.getAcceptedIssuers();
            X509Certificate[] b = second.getAcceptedIssuers();
            X509Certificate[] all = java.util.Arrays.copyOf(a, a.length + b.length);
            System.arraycopy(b, 0, all, a.length, b.length);
            return all;
        }
    }
}
