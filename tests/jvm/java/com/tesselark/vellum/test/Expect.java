package com.tesselark.vellum.test;

import java.util.Objects;

/** The checks scenarios make; a failed check throws AssertionError with what was expected. */
public final class Expect {
    private Expect() {}

    public static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            throw new AssertionError(what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    public static void isTrue(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }
}
