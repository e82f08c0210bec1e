package org.veltrin.glyphmoor.shell;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.channels.FileChannel;
import java.security.SecureRandom;
import java.util.HexFormat;

/**
 * The key that tells the server this device is the one a user id was made with: 32 random bytes
 * as 64 lower-case hex digits in the data folder's "device.key", readable by the owner only; the
 * same file the desktop client keeps, so a data folder moves between the two. A file that holds
 * no valid key is moved aside to "device.key.unreadable" and replaced. The key is a secret:
 * nothing here prints it.
 */
final class DeviceKey {
    static final String FILE_NAME = "device.key";
    private static final int KEY_BYTES = 32;

    private DeviceKey() {}

    static boolean isValid(String key) {
        return key.length() == 2 * KEY_BYTES && key.chars().allMatch(c -> Character.digit(c, 16) >= 0
                && !Character.isUpperCase(c));
    }

    static String generate() {
        byte[] bytes = new byte[KEY_BYTES];
        new SecureRandom().nextBytes(bytes);
        return HexFormat.of().formatHex(bytes);
    }

    static String loadOrCreate(Path dataDir) throws IOException {
        Path path = dataDir.resolve(FILE_NAME);
        try {
            String stored = Files.readString(path, StandardCharsets.UTF_8).strip();
            if (isValid(stored)) {
                return stored;
            }
            Files.move(path, dataDir.resolve(FILE_NAME + ".unreadable"),
                    StandardCopyOption.REPLACE_EXISTING);
        } catch (NoSuchFileException none) {
            // First run.
        }
        String key = generate();
        save(path, key);
        return key;
    }

    // Written beside the target and renamed over it, so a crash never leaves half a key.
    private static void save(Path path, String key) throws IOException {
        Path temporary = path.resolveSibling(FILE_NAME + ".tmp");
        Files.deleteIfExists(temporary);
        Files.createFile(temporary,
                PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------")));
        try (FileChannel file = FileChannel.open(temporary, StandardOpenOption.WRITE)) {
            file.write(StandardCharsets.UTF_8.encode(key + "\n"));
            file.force(true);
        }
        try {
            Files.move(temporary, path, StandardCopyOption.ATOMIC_MOVE);
        } catch (AtomicMoveNotSupportedException notAtomic) {
            Files.move(temporary, path, StandardCopyOption.REPLACE_EXISTING);
        }
    }
}
