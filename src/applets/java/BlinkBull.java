import java.applet.Applet;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Graphics;

/**
 * Bullets circling the applet's area.
 * PARAMs: diameter (pixels), colselect (0 Red, 1 Green, 2 Blue),
 * velocity (degrees per step; negative runs anti-clockwise),
 * cycle (1: the bullets cycle through the colours), backcolour.
 */
public class BlinkBull extends Applet implements Runnable {
    private static final long serialVersionUID = 1L;
    private static final Color[] COLOURS = {Color.red, Color.green, Color.blue};
    private static final int BULLETS = 4;

    private int diameter = 10;
    private int colour = 0;
    private int velocity = -10;
    private boolean cycle = false;
    private Color back = colour(14737632);
    private int angle = 0;
    private int steps = 0;
    private volatile Thread runner;

    public void init() {
        diameter = intParam("diameter", 10);
        if (diameter < 1 || diameter > 10000) {
            diameter = 10;
        }
        colour = intParam("colselect", 0);
        if (colour < 0 || colour >= COLOURS.length) {
            colour = 0;
        }
        velocity = intParam("velocity", -10);
        if (velocity > 360 || velocity < -360) {
            velocity = -10;
        }
        cycle = intParam("cycle", 0) == 1;
        back = colour(intParam("backcolour", 14737632));
        setBackground(back);
    }

    public void start() {
        Thread t = new Thread(this, "BlinkBull");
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
            synchronized (this) {
                // Screen y grows downwards: a growing angle turns clockwise.
                angle = ((angle - velocity) % 360 + 360) % 360;
                steps++;
            }
            repaint();
            try {
                Thread.sleep(50);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    public void update(Graphics g) {
        paint(g);
    }

    public synchronized void paint(Graphics g) {
        Dimension d = getSize();
        g.setColor(back);
        g.fillRect(0, 0, d.width, d.height);
        int r = Math.max(0, (Math.min(d.width, d.height) - diameter) / 2);
        int cx = d.width / 2;
        int cy = d.height / 2;
        for (int i = 0; i < BULLETS; i++) {
            double a = Math.toRadians(angle + i * (360 / BULLETS));
            int x = cx + (int) Math.round(r * Math.cos(a)) - diameter / 2;
            int y = cy + (int) Math.round(r * Math.sin(a)) - diameter / 2;
            int c = cycle ? (colour + i + steps / 10) % COLOURS.length : colour;
            g.setColor(COLOURS[c]);
            g.fillOval(x, y, diameter, diameter);
        }
    }

    public String getAppletInfo() {
        return "BlinkBull: circling bullets. Pexora";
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
