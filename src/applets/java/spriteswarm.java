import java.applet.Applet;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Image;
import java.net.MalformedURLException;
import java.net.URL;

/**
 * A row of sprites moving on sine curves, as TextRipple moves its letters.
 * PARAMs: sprite (image; without one each sprite is a ball in forecolour),
 * background, amount, Same, USpeed, Velocity, Hshift, VShift, Hangle,
 * Vangle, XOffset, YOffset, forecolour, backcolour.
 */
public class spriteswarm extends Applet implements Runnable {
    private static final long serialVersionUID = 1L;

    private Image sprite;
    private Image background;
    private int amount = 20;
    private boolean same;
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
        String s = stringParam("sprite", null);
        if (s != null) {
            sprite = image(s);
        }
        String bg = stringParam("background", null);
        if (bg != null) {
            background = image(bg);
        }
        amount = bounded(intParam("amount", 20), 0, 10000, 20);
        same = intParam("Same", 0) == 1;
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
        Thread t = new Thread(this, "spriteswarm");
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
        if (xs.length != amount) {
            xs = new double[amount];
            ys = new double[amount];
        }
        if (same) {
            advance();
        }
        double x = 0;
        double y = 0;
        for (int k = 0; k < amount; k++) {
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
        for (int k = 0; k < xs.length; k++) {
            int x = (int) Math.round(xs[k]);
            int y = (int) Math.round(ys[k]);
            if (sprite != null) {
                g.drawImage(sprite, x, y, this);
            } else {
                g.setColor(fore);
                g.fillOval(x, y, 10, 10);
            }
        }
    }

    public String getAppletInfo() {
        return "spriteswarm: sprites on sine curves. Pexora";
    }

    private Image image(String name) {
        try {
            return getImage(new URL(getDocumentBase(), name.trim()));
        } catch (MalformedURLException e) {
            return null;
        }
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
