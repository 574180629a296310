package com.tesselark.vellum.test;

import com.tesselark.vellum.RecordedCalls;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/**
 * Runs scenarios of the native library inside this Java VM.
 *
 * Loads the library named by the property "vellum.library" (its JNI_OnLoad runs now), then
 * the test hooks named by "vellum.hooks". Each argument names a class of
 * com.tesselark.vellum.test.scenarios; every public no-argument method of it whose name
 * begins with "test" runs, in name order, on a fresh instance, with the recorded platform
 * calls cleared. A method fails by throwing. The exit status is 1 when any failed.
 */
public final class JvmTestDriver {
    private static final String SCENARIO_PACKAGE = "com.tesselark.vellum.test.scenarios.";

    private JvmTestDriver() {}

    public static void main(String[] arguments) throws ReflectiveOperationException {
        System.load(requiredProperty("vellum.library"));
        System.load(requiredProperty("vellum.hooks"));
        int failures = 0;
        int runs = 0;
        for (String scenarioName : arguments) {
            Class<?> scenario = Class.forName(SCENARIO_PACKAGE + scenarioName);
            for (Method test : testMethods(scenario)) {
                ++runs;
                if (!run(scenario, test)) ++failures;
            }
        }
        System.out.println(runs + " run, " + failures + " failed");
        System.exit(failures == 0 && runs > 0 ? 0 : 1);
    }

    private static String requiredProperty(String name) {
        String value = System.getProperty(name);
        if (value == null) throw new IllegalStateException("the property " + name + " is not set");
        return value;
    }

    private static List<Method> testMethods(Class<?> scenario) {
        List<Method> tests = new ArrayList<>();
        for (Method method : scenario.getMethods()) {
            if (method.getName().startsWith("test") && method.getParameterCount() == 0
                    && !Modifier.isStatic(method.getModifiers())) {
                tests.add(method);
            }
        }
        tests.sort(Comparator.comparing(Method::getName));
        return tests;
    }

    private static boolean run(Class<?> scenario, Method test) throws ReflectiveOperationException {
        String name = scenario.getSimpleName() + "." + test.getName();
        System.out.println("[ RUN      ] " + name);
        RecordedCalls.clear();
        Object instance = scenario.getDeclaredConstructor().newInstance();
        try {
            test.invoke(instance);
        } catch (InvocationTargetException failure) {
            failure.getCause().printStackTrace(System.out);
            System.out.println("[  FAILED  ] " + name);
            return false;
        }
        System.out.println("[       OK ] " + name);
        return true;
    }
}
