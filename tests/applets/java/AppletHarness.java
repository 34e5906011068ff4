import java.applet.Applet;
import java.applet.AppletContext;
import java.applet.AppletStub;
import java.applet.AudioClip;
import java.awt.Color;
import java.awt.Graphics;
import java.awt.Image;
import java.awt.Toolkit;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Enumeration;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Test harness: runs every APPLET block of the pages named on the command
 * line with a recording stub and context, and prints one line per applet:
 * "OK code" or "FAIL code: reasons". Requested image and sound URLs follow
 * as "URL code url" lines. Exit code 0 when every applet passed.
 */
public class AppletHarness implements AppletStub, AppletContext {
    private static final Pattern APPLET = Pattern.compile(
            "<APPLET CODE=\"([^\"]+)\\.class\" WIDTH=(\\S*) HEIGHT=(\\S*)>(.*?)</APPLET>", Pattern.DOTALL);
    private static final Pattern PARAM = Pattern.compile(
            "<PARAM NAME=(\\S+) (?:value|VALUE)=(?:\"([^\"]*)\"|([^>]*))>");

    private final URL base;
    private final Map<String, String> params;
    private final Set<String> asked = Collections.synchronizedSet(new LinkedHashSet<String>());
    private final List<String> urls = Collections.synchronizedList(new ArrayList<String>());

    AppletHarness(URL base, Map<String, String> params) {
        this.base = base;
        this.params = params;
    }

    public static void main(String[] args) throws Exception {
        final List<String> uncaught = Collections.synchronizedList(new ArrayList<String>());
        Thread.setDefaultUncaughtExceptionHandler((t, e) -> uncaught.add(t.getName() + ": " + e));
        boolean allOk = true;
        for (String page : args) {
            File file = new File(page).getAbsoluteFile();
            String text = new String(Files.readAllBytes(file.toPath()), StandardCharsets.UTF_8);
            URL base = file.toURI().toURL();
            Matcher m = APPLET.matcher(text);
            while (m.find()) {
                Map<String, String> params = new LinkedHashMap<>();
                Matcher p = PARAM.matcher(m.group(4));
                while (p.find()) {
                    String v = p.group(2) != null ? p.group(2) : p.group(3);
                    params.put(p.group(1), v.replace("&quot;", "\"").replace("&lt;", "<"));
                }
                int w = Integer.parseInt(m.group(2));
                int h = Integer.parseInt(m.group(3));
                uncaught.clear();
                String verdict = run(m.group(1), w, h, base, params, uncaught);
                allOk &= verdict.startsWith("OK");
                System.out.println(verdict);
            }
        }
        System.exit(allOk ? 0 : 1);
    }

    private static String run(String code, int w, int h, URL base, Map<String, String> params, List<String> uncaught) {
        List<String> problems = new ArrayList<>();
        AppletHarness h2 = new AppletHarness(base, params);
        Applet applet;
        try {
            applet = (Applet) Class.forName(code).getDeclaredConstructor().newInstance();
        } catch (Throwable e) {
            return "FAIL " + code + ": cannot create: " + e;
        }
        BufferedImage img = new BufferedImage(Math.max(1, w), Math.max(1, h), BufferedImage.TYPE_INT_RGB);
        try {
            applet.setStub(h2);
            applet.setSize(w, h);
            applet.init();
            applet.start();
            Thread.sleep(150);
            Graphics g = img.getGraphics();
            g.setColor(Color.magenta);
            g.fillRect(0, 0, img.getWidth(), img.getHeight());
            applet.paint(g);
            g.dispose();
            applet.stop();
            applet.destroy();
        } catch (Throwable e) {
            problems.add("threw " + e);
        }
        for (String name : params.keySet()) {
            if (!name.equals("copyright") && !h2.asked.contains(name)) {
                problems.add("did not ask for " + name);
            }
        }
        // A point the applet leaves to its background colour.
        int x = 0;
        int y = 0;
        if (code.equals("Animator")) {
            // The frames are drawn from the top left corner.
            x = img.getWidth() - 1;
            y = img.getHeight() - 1;
        } else if (code.equals("BlinkBars")) {
            int bar = number(params.get("barwidth"), 15);
            if (bar < 1) {
                bar = 15;
            }
            boolean horizontal = number(params.get("direction"), 1) != 0;
            x = horizontal ? bar : 0;
            y = horizontal ? 0 : bar;
        }
        int expected = code.equals("Animator") ? 0xFFFFFF : colour(number(params.get("backcolour"), -1), code);
        if (x < img.getWidth() && y < img.getHeight()) {
            int got = img.getRGB(x, y) & 0xFFFFFF;
            if (got != expected) {
                problems.add(String.format("background %06x, expected %06x", got, expected));
            }
        }
        long until = System.currentTimeMillis() + 3000;
        while (threadAlive(code) && System.currentTimeMillis() < until) {
            try {
                Thread.sleep(20);
            } catch (InterruptedException e) {
                break;
            }
        }
        if (threadAlive(code)) {
            problems.add("thread still running after stop()");
        }
        synchronized (uncaught) {
            for (String u : uncaught) {
                problems.add("uncaught " + u);
            }
        }
        StringBuilder out = new StringBuilder(problems.isEmpty() ? "OK " + code : "FAIL " + code + ": " + String.join("; ", problems));
        synchronized (h2.urls) {
            for (String u : h2.urls) {
                out.append("\nURL ").append(code).append(' ').append(u);
            }
        }
        return out.toString();
    }

    private static boolean threadAlive(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name) && t.isAlive()) {
                return true;
            }
        }
        return false;
    }

    private static int number(String v, int fallback) {
        try {
            return v == null ? fallback : Integer.parseInt(v.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    private static int colour(int dialog, String code) {
        if (dialog < 0) {
            dialog = code.equals("TextRipple") || code.equals("spriteswarm") ? 0 : 14737632;
        }
        int r = dialog & 0xFF;
        int g = (dialog >> 8) & 0xFF;
        int b = (dialog >> 16) & 0xFF;
        return (r << 16) | (g << 8) | b;
    }

    // AppletStub
    public boolean isActive() { return true; }
    public URL getDocumentBase() { return base; }
    public URL getCodeBase() { return base; }
    public String getParameter(String name) {
        asked.add(name);
        return params.get(name);
    }
    public AppletContext getAppletContext() { return this; }
    public void appletResize(int width, int height) {}

    // AppletContext
    public AudioClip getAudioClip(URL url) {
        urls.add(url.toString());
        return null;
    }
    public Image getImage(URL url) {
        urls.add(url.toString());
        return Toolkit.getDefaultToolkit().createImage(url);
    }
    public Applet getApplet(String name) { return null; }
    public Enumeration<Applet> getApplets() { return Collections.emptyEnumeration(); }
    public void showDocument(URL url) {}
    public void showDocument(URL url, String target) {}
    public void showStatus(String status) {}
    public void setStream(String key, InputStream stream) throws IOException {}
    public InputStream getStream(String key) { return null; }
    public Iterator<String> getStreamKeys() { return Collections.emptyIterator(); }
}
