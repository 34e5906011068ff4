import java.applet.Applet;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics;
import java.awt.Image;
import java.net.MalformedURLException;
import java.net.URL;

/**
 * A line of text whose letters move on sine curves.
 * Each frame (one per USpeed milliseconds) the angle advances by Velocity
 * degrees per letter, or once per frame when Same is 1. Letter k stands at
 * (XOffset + k * Hshift + Hangle * sin(angle), YOffset + k * VShift +
 * Vangle * sin(angle)). Fontstyle: 1 bold, 2 plain, 3 italic, 4 both.
 */
public class TextRipple extends Applet implements Runnable {
    private static final long serialVersionUID = 1L;

    private String text = "Pexora";
    private Image background;
    private boolean same;
    private Font font;
    private int speed = 80;
    private int velocity = 1;
    private int hshift = 17;
    private int vshift = 0;
    private int hangle = 0;
    private int vangle = 30;
    private int xoffset = 40;
    private int yoffset = 50;
    private Color fore = colour(8454143);
    private Color back = colour(0);
    private double angle = 0;
    private double[] xs = new double[0];
    private double[] ys = new double[0];
    private volatile Thread runner;

    public void init() {
        text = stringParam("text", "Pexora");
        String bg = stringParam("background", null);
        if (bg != null) {
            background = image(bg);
        }
        same = intParam("Same", 0) == 1;
        String family = javaFont(stringParam("Font", "Courier"));
        int size = intParam("fontsize", 26);
        if (size < 1 || size > 500) {
            size = 26;
        }
        int style;
        switch (intParam("Fontstyle", 2)) {
        case 1:
            style = Font.BOLD;
            break;
        case 3:
            style = Font.ITALIC;
            break;
        case 4:
            style = Font.BOLD | Font.ITALIC;
            break;
        default:
            style = Font.PLAIN;
        }
        font = new Font(family, style, size);
        speed = bounded(intParam("USpeed", 80), 1, 60000, 80);
        velocity = bounded(intParam("Velocity", 1), -360, 360, 1);
        hshift = bounded(intParam("Hshift", 17), -10000, 10000, 17);
        vshift = bounded(intParam("VShift", 0), -10000, 10000, 0);
        hangle = bounded(intParam("Hangle", 0), -10000, 10000, 0);
        vangle = bounded(intParam("Vangle", 30), -10000, 10000, 30);
        xoffset = bounded(intParam("XOffset", 40), -100000, 100000, 40);
        yoffset = bounded(intParam("YOffset", 50), -100000, 100000, 50);
        fore = colour(intParam("forecolour", 8454143));
        back = colour(intParam("backcolour", 0));
        setBackground(back);
        move();
    }

    public void start() {
        Thread t = new Thread(this, "TextRipple");
        runner = t;
        t.start();
    }

    public void stop() {
        Thread t = runner;
        runner = null;
        if (t != null) {
            t.interrupt();
        }
    }

    public void run() {
        Thread me = Thread.currentThread();
        while (runner == me) {
            move();
            repaint();
            try {
                Thread.sleep(speed);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    private synchronized void move() {
        int n = text.length();
        if (xs.length != n) {
            xs = new double[n];
            ys = new double[n];
        }
        if (same) {
            advance();
        }
        double x = 0;
        double y = 0;
        for (int k = 0; k < n; k++) {
            if (!same) {
                advance();
            }
            double s = Math.sin(Math.toRadians(angle));
            if (hangle > 0) {
                x = hangle * s;
            }
            if (vangle > 0) {
                y = vangle * s;
            }
            xs[k] = xoffset + k * hshift + x;
            ys[k] = yoffset + k * vshift + y;
        }
    }

    private void advance() {
        angle += velocity;
        if (angle > 360) {
            angle -= 360;
        } else if (angle < 0) {
            angle += 360;
        }
    }

    public void update(Graphics g) {
        paint(g);
    }

    public synchronized void paint(Graphics g) {
        Dimension d = getSize();
        g.setColor(back);
        g.fillRect(0, 0, d.width, d.height);
        if (background != null) {
            g.drawImage(background, 0, 0, this);
        }
        g.setFont(font);
        g.setColor(fore);
        FontMetrics fm = g.getFontMetrics();
        for (int k = 0; k < xs.length; k++) {
            g.drawString(text.substring(k, k + 1), (int) Math.round(xs[k]),
                    (int) Math.round(ys[k]) + fm.getAscent() / 2);
        }
    }

    public String getAppletInfo() {
        return "TextRipple: letters on sine curves. Pexora";
    }

    private Image image(String name) {
        try {
            return getImage(new URL(getDocumentBase(), name.trim()));
        } catch (MalformedURLException e) {
            return null;
        }
    }

    private static String javaFont(String name) {
        String n = name.trim().toLowerCase();
        if (n.equals("courier")) {
            return "Monospaced";
        }
        if (n.equals("times roman") || n.equals("timesroman")) {
            return "Serif";
        }
        if (n.equals("helvetica")) {
            return "SansSerif";
        }
        if (n.equals("dialog input") || n.equals("dialoginput")) {
            return "DialogInput";
        }
        if (n.equals("dialog") || n.equals("zapfdingbats")) {
            return "Dialog";
        }
        return name.trim();
    }

    private static int bounded(int v, int lo, int hi, int fallback) {
        return v < lo || v > hi ? fallback : v;
    }

    private String stringParam(String name, String fallback) {
        String v = getParameter(name);
        return v == null || v.trim().length() == 0 ? fallback : v;
    }

    private int intParam(String name, int fallback) {
        String v = getParameter(name);
        if (v == null) {
            return fallback;
        }
        try {
            return Integer.parseInt(v.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    private static Color colour(int v) {
        return new Color(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
}
