package com.tesselark.vellum;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

/**
 * The calls the native core made into the test doubles of the platform classes, in the
 * order they arrived, from whichever thread made them.
 */
public final class RecordedCalls {
    /** One static call: class, method, arguments (Integer or String) and calling thread. */
    public static final class Call {
        public final String className;
        public final String method;
        public final List<Object> arguments;
        public final String threadName;

        Call(String className, String method, Object[] arguments, String threadName) {
            this.className = className;
            this.method = method;
            this.arguments = Collections.unmodifiableList(Arrays.asList(arguments));
            this.threadName = threadName;
        }

        /** Reads like the call: {@code AndroidUtils.openURL("http://a", 3)}. */
        @Override
        public String toString() {
            StringBuilder text = new StringBuilder(className).append('.').append(method).append('(');
            for (int i = 0; i < arguments.size(); ++i) {
                if (i > 0) text.append(", ");
                Object argument = arguments.get(i);
                text.append(argument instanceof String ? "\"" + argument + "\"" : String.valueOf(argument));
            }
            return text.append(')').toString();
        }
    }

    private static final List<Call> calls = new ArrayList<>();

    private RecordedCalls() {}

    static synchronized void record(String className, String method, Object... arguments) {
        calls.add(new Call(className, method, arguments, Thread.currentThread().getName()));
    }

    /** The calls recorded since the last take or clear, which are forgotten. */
    public static synchronized List<Call> take() {
        List<Call> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    public static synchronized void clear() {
        calls.clear();
    }
}
