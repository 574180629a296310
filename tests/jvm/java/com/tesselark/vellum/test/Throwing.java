package com.tesselark.vellum.test;

/** A platform method that fails, for the facility's handling of a Java exception. */
public final class Throwing {
    private Throwing() {}

    public static void fail(String message) {
        throw new IllegalStateException(message);
    }
}
